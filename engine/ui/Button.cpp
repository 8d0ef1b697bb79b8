/*
 * Draws one of three pictures chosen by the button's state, with a centred title over it. Loading
 * the normal picture also sizes the node, until a call to setContentSize sets sizeSet_ and ends
 * that. The title label is made on first use by the title setters and is not a child node, so draw
 * places, tints and draws it itself. Cloning copies the pictures and settings but builds a
 * separate label.
 */
#include "engine/ui/Button.h"

namespace engine::ui {
namespace {

// How much darker the normal picture is drawn while pressed, when there is no pressed picture.
constexpr uint8_t kPressedShade = 190;

// Scales one colour channel by another, with 255 as full strength. Adding 127 rounds to the
// nearest value: 200 and 190 give (38000 + 127) / 255 = 149.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

} // namespace

std::shared_ptr<Button> Button::create() {
    return createNode<Button>();
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, PictureSource source) {
    auto button = create();
    button->loadTextures(normal, pressed, disabled, source);
    return button;
}

Button::Button() {
    setAnchorPoint(Vec2{0.5f, 0.5f});
    setTouchEnabled(true);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          PictureSource source) {
    loadTextureNormal(normal, source);
    loadTexturePressed(pressed, source);
    loadTextureDisabled(disabled, source);
}

void Button::loadTextureNormal(const std::string& picture, PictureSource source) {
    normal_ = findPicture(picture, source);
    fitToNormalPicture();
}

void Button::loadTexturePressed(const std::string& picture, PictureSource source) {
    pressed_ = findPicture(picture, source);
}

void Button::loadTextureDisabled(const std::string& picture, PictureSource source) {
    disabled_ = findPicture(picture, source);
}

void Button::setContentSize(Size size) {
    sizeSet_ = true;
    Node::setContentSize(size);
}

void Button::fitToNormalPicture() {
    if (!sizeSet_ && normal_.frame) {
        // Calls the base version, as the override would set sizeSet_ and stop later pictures from
        // resizing the button.
        Node::setContentSize(normal_.size());
    }
}

Label& Button::title() {
    if (!title_) {
        title_ = Label::createWithTTF("", titleFont_, titleFontSize_);
    }
    return *title_;
}

void Button::setTitleText(const std::string& text) {
    title().setString(text);
}

void Button::setTitleFontName(const std::string& fontFile) {
    // Stored before title() is called, so a label created by that call already has the new font;
    // copyProperties reads it too.
    titleFont_ = fontFile;
    title().setFontName(fontFile);
}

void Button::setTitleFontSize(float size) {
    if (size > 0.0f) {
        titleFontSize_ = size;
        title().setFontSize(size);
    }
}

float Button::getTitleFontSize() const {
    return titleFontSize_;
}

void Button::setTitleColor(Color3B color) {
    // Only stored here: draw multiplies it into the title's colour each time.
    titleColor_ = color;
}

void Button::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    const Size size = getContentSize();
    DrawState shown = state;
    const Picture* picture = &normal_;
    // Disabled wins over pressed. Without a disabled picture, a disabled button falls through to
    // the tests below and is otherwise drawn as normal.
    if (!isEnabled() && disabled_.frame) {
        picture = &disabled_;
    } else if (isHighlighted() && pressed_.frame) {
        picture = &pressed_;
    } else if (isHighlighted()) {
        shown.color = Color3B{multiply(state.color.r, kPressedShade), multiply(state.color.g, kPressedShade),
                              multiply(state.color.b, kPressedShade)};
    }
    if (picture->frame) {
        drawPicture(renderer, world, *picture->frame, size, shown);
    }
    if (title_ && !title_->getString().empty()) {
        const Size titleSize = title_->getContentSize();
        const Vec2 origin{(size.width - titleSize.width) * 0.5f, (size.height - titleSize.height) * 0.5f};
        // Starts from state rather than shown, so the pressed shade darkens the picture but not
        // the title.
        DrawState titleState = state;
        titleState.color =
            Color3B{multiply(state.color.r, titleColor_.r), multiply(state.color.g, titleColor_.g),
                    multiply(state.color.b, titleColor_.b)};
        title_->draw(renderer, world * Transform::translation(origin), titleState);
    }
}

std::shared_ptr<Widget> Button::createCloneInstance() const {
    return create();
}

void Button::copyProperties(const Widget& source) {
    Widget::copyProperties(source);
    // The cast is unchecked, so source must be a Button, as it is when the clone came from
    // createCloneInstance.
    const auto& button = static_cast<const Button&>(source);
    normal_ = button.normal_;
    pressed_ = button.pressed_;
    disabled_ = button.disabled_;
    sizeSet_ = button.sizeSet_;
    titleFont_ = button.titleFont_;
    titleFontSize_ = button.titleFontSize_;
    titleColor_ = button.titleColor_;
    if (button.title_) {
        // A label of its own keeps later title changes on the clone away from the source. The font
        // fields are copied above because they are used here.
        title_ = Label::createWithTTF(button.title_->getString(), titleFont_, titleFontSize_);
    }
}

} // namespace engine::ui
