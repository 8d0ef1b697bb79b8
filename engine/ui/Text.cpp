/*
 * Shows text through a Label that it holds and draws itself. The setters that affect layout pass
 * their value to the label and then call fitToLabel, so the widget's content size follows. An
 * optional outline is added in draw; the label knows nothing about it and the content size leaves
 * it out.
 */
#include "engine/ui/Text.h"

#include <array>

namespace engine::ui {

std::shared_ptr<Text> Text::create() {
    return createNode<Text>();
}

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto widget = create();
    widget->label_ = Label::createWithTTF(text, fontFile, fontSize);
    widget->fitToLabel();
    return widget;
}

// The label exists from construction on because the other methods use label_ without a null check.
Text::Text() : label_(Label::createWithTTF("", "", 20.0f)) {
    setAnchorPoint(Vec2{0.5f, 0.5f});
}

void Text::fitToLabel() {
    setContentSize(label_->getContentSize());
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    fitToLabel();
}

void Text::setFontName(const std::string& fontFile) {
    label_->setFontName(fontFile);
    fitToLabel();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    fitToLabel();
}

void Text::setLetterSpacing(float spacing) {
    label_->setLetterSpacing(spacing);
    fitToLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
    fitToLabel();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
    fitToLabel();
}

void Text::setTextAreaSize(Size size) {
    label_->setDimensions(size.width, size.height);
    fitToLabel();
}

void Text::enableOutline(Color4B color, int size) {
    outlineColor_ = color;
    // Zero or less turns the outline off.
    outlineSize_ = size > 0 ? size : 0;
}

void Text::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    if (outlineSize_ > 0) {
        // The glyphs drawn in the outline colour around the text, then the text over them.
        const Color4B textColor = label_->getTextColor();
        // The same label draws the rim and the text, so its colour is swapped here and has to be
        // put back before the final pass. A size of 2 draws eight copies, at offsets such as (2,
        // 0) and (2, 2).
        label_->setTextColor(outlineColor_);
        const auto rim = static_cast<float>(outlineSize_);
        static constexpr std::array<Vec2, 8> kDirections{Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1},  Vec2{0, -1},
                                                         Vec2{1, 1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{-1, -1}};
        for (const Vec2 direction : kDirections) {
            label_->draw(renderer, world * Transform::translation(direction * rim), state);
        }
        label_->setTextColor(textColor);
    }
    label_->draw(renderer, world, state);
}

std::shared_ptr<Widget> Text::createCloneInstance() const {
    return create();
}

void Text::copyProperties(const Widget& source) {
    Widget::copyProperties(source);
    const auto& text = static_cast<const Text&>(source);
    const Label& from = *text.label_;
    // Builds a new label instead of sharing the pointer; otherwise a change to one widget would
    // show in the other.
    label_ =
        Label::createWithTTF(from.getString(), from.getFontName(), from.getFontSize(), from.getDimensions(),
                             from.getHorizontalAlignment(), from.getVerticalAlignment());
    label_->setTextColor(from.getTextColor());
    label_->setLetterSpacing(from.getLetterSpacing());
    outlineColor_ = text.outlineColor_;
    outlineSize_ = text.outlineSize_;
    // Comes last because the letter spacing set above can change the label's measured size.
    fitToLabel();
}

} // namespace engine::ui
