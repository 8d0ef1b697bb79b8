#pragma once

#include "game/core/ui/BaseLayer.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Timeline;
namespace ui {
class ImageView;
class Text;
} // namespace ui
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
    // Loads the layout over the visible size, plays "In" and listens to Back; null when the file is
    // missing.
    engine::Node* loadDialog(const char* layoutPath);
    // A button of the layout in the theme colours (its shade in the button colour) that runs
    // `action`.
    void bindButton(engine::ui::ImageView* image, engine::Node* face, engine::Node* shade,
                    std::function<void()> action);
    void bindCloseButton(engine::ui::ImageView* image, engine::Node* icon, engine::Node* shade);

private:
    void finish();

    Closed closed_;
    bool closing_ = false;
    std::shared_ptr<engine::Timeline> timeline_;
};
