/*
 * Turns an image widget into a push button by routing its touch events to a press and a release
 * step. Began hides the picture and lowers the face; Ended and Canceled both undo that, but only
 * Ended plays the sound, applies mayTouch_ and calls back. pressed_ pairs the two steps, so each
 * drop is lifted once.
 */
#include "game/core/ui/ImageViewToButton.h"

#include "engine/ui/ImageView.h"
#include "game/data/SoundMgr.h"

namespace {

constexpr const char* kClickSound = "Music/Button.mp3";

void moveBy(engine::Node* node, float dy) {
    if (node != nullptr) {
        node->setPositionY(node->getPositionY() + dy);
    }
}

} // namespace

std::shared_ptr<ImageViewToButton> ImageViewToButton::create(engine::ui::ImageView* image, engine::Node* face,
                                                             engine::Node* extra) {
    if (image == nullptr || face == nullptr) {
        return nullptr;
    }
    auto button = std::make_shared<ImageViewToButton>(image, face, extra);
    image->addChild(button);
    image->setTouchEnabled(true);
    ImageViewToButton* self = button.get();
    // A plain pointer is enough, since the listener sits on the image that owns the button as its
    // child.
    image->addTouchEventListener([self](engine::ui::Widget*, engine::ui::TouchEventType type) {
        switch (type) {
        case engine::ui::TouchEventType::Began:
            self->pressed();
            break;
        case engine::ui::TouchEventType::Ended:
            self->released(true);
            break;
        case engine::ui::TouchEventType::Canceled:
            self->released(false);
            break;
        case engine::ui::TouchEventType::Moved:
            break;
        }
    });
    return button;
}

ImageViewToButton::ImageViewToButton(engine::ui::ImageView* image, engine::Node* face, engine::Node* extra)
    : image_(image), face_(face), extra_(extra) {}

void ImageViewToButton::setButtonStart(bool start) {
    image_->setTouchEnabled(start);
}

// A repeated press is ignored: saving again would record opacity 0 as the value to restore, and
// the face would sink 10 px instead of 5.
void ImageViewToButton::pressed() {
    if (pressed_) {
        return;
    }
    pressed_ = true;
    // The picture goes, the image node stays on screen: a hidden widget would lose its touch. The
    // image's children (a face laid inside it) keep their own opacity meanwhile.
    imageOpacity_ = image_->getOpacity();
    imageCascadesOpacity_ = image_->isCascadeOpacityEnabled();
    image_->setCascadeOpacityEnabled(false);
    image_->setOpacity(0);
    moveBy(face_, -kPressDepth);
    moveBy(extra_, -kPressDepth);
}

void ImageViewToButton::released(bool clicked) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    if (clicked) {
        SoundMgr::getInstance()->playEffect(kClickSound, false);
    }
    image_->setOpacity(imageOpacity_);
    image_->setCascadeOpacityEnabled(imageCascadesOpacity_);
    if (clicked) {
        image_->setTouchEnabled(mayTouch_);
    }
    moveBy(face_, kPressDepth);
    moveBy(extra_, kPressDepth);
    // Runs last, so the callback sees the button restored, and a setButtonStart call made inside
    // it is not overwritten by mayTouch_.
    if (clicked && callback_) {
        callback_(this);
    }
}
