#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
namespace ui {
class Text;
}
} // namespace engine

// The speech bubble several screens pop up with a short message ("follow", with its background
// "Follow_Bg" and its "Text"): it grows in with a spring in the theme colour, fades out, and is
// hidden again at full opacity.
namespace FollowBubble {

constexpr float kGrowSeconds = 1.5f;
constexpr float kFadeSeconds = 1.5f;

// Does nothing without a bubble; `hidden` (optional) runs once the bubble has gone.
void show(engine::Node* bubble, engine::Node* background, engine::ui::Text* text, const std::string& message,
          std::function<void()> hidden = nullptr);

} // namespace FollowBubble
