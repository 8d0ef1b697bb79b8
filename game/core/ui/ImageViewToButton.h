#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <memory>

namespace engine::ui {
class ImageView;
}

// A press-feedback button built from a layout: an image widget (the raised top of the button), a
// face node (its icon or label) and an optional extra node. While pressed the image's picture is
// hidden and the face and the extra node sit 5 px lower, so the button looks pushed in; on release
// "Music/Button.mp3" plays and the click callback runs with the button. Callers tell their buttons
// apart by the tag they set on them.
//
// The button is a child of its image and lives as long as the image does.
class ImageViewToButton : public engine::Node {
public:
    using ClickCallback = std::function<void(engine::Node* button)>;

    static constexpr float kPressDepth = 5.0f;

    // Null when the image or the face is missing. The button adds itself to the image, makes the
    // image touch-enabled and listens to its touches.
    static std::shared_ptr<ImageViewToButton> create(engine::ui::ImageView* image, engine::Node* face,
                                                     engine::Node* extra = nullptr);

    ImageViewToButton(engine::ui::ImageView* image, engine::Node* face, engine::Node* extra);

    // The one click callback; setting another replaces it.
    void addTouchEventListener(ClickCallback callback) { callback_ = std::move(callback); }
    // Whether the image takes touches again after a click (true by default). A button that opens
    // something may say false and switch itself on again with setButtonStart(true).
    void setButtonIsMayTouch(bool mayTouch) { mayTouch_ = mayTouch; }
    // Switches the image's touch on or off.
    void setButtonStart(bool start);

    engine::ui::ImageView* image() const { return image_; }
    bool isPressed() const { return pressed_; }

private:
    void pressed();
    void released(bool clicked);

    engine::ui::ImageView* image_;
    engine::Node* face_;
    engine::Node* extra_;
    ClickCallback callback_;
    bool mayTouch_ = true;
    bool pressed_ = false;
    uint8_t imageOpacity_ = 255;
    bool imageCascadesOpacity_ = false;
};
