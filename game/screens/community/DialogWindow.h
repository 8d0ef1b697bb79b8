#pragma once

#include "game/core/ui/BaseLayer.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Timeline;
namespace ui {
class ImageView;
}
} // namespace engine

// What the community's two windows share: a dimmed layer that takes every touch, a dialog box
// that springs in ("In") and shrinks away ("Out"), a close button in the theme colours, and the
// Back key, which closes the window and goes no further. Once "Out" has played the window goes and
// the closing callback runs, once.
class DialogWindow : public BaseLayer {
public:
    using Closed = std::function<void()>;

    explicit DialogWindow(Closed closed) : closed_(std::move(closed)) {}

    // Leaves by "Out"; a second call changes nothing.
    void close();
    bool isClosing() const { return closing_; }

protected:
    // Loads the layout over the visible size and binds the close button; false when it is missing.
    bool loadDialog(const char* layoutPath);
    engine::Node* layout() const { return layout_; }
    // An image button of the layout ("<name>_2" with its text "<name>_Text") that runs `action`.
    void bindWideButton(const std::string& path, const std::string& label, std::function<void()> action);

private:
    void finish();

    Closed closed_;
    bool closing_ = false;
    engine::Node* layout_ = nullptr;
    std::shared_ptr<engine::Timeline> timeline_;
};
