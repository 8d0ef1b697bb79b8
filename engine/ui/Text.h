#pragma once

#include "engine/render/Label.h"
#include "engine/scene/TextSource.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine::ui {

// A text widget: a font file ("Yuanti.ttf", found by the font cache) or the system font (empty
// name), a size, a colour, alignment and an optional text area (width: wrap there; height too:
// align vertically inside it). Its content size is the text's size, or the text area when one is
// set. Placed by its centre (anchor 0.5, 0.5) like a label. Changing the text, font or size renders
// the glyphs again; changing the colour does not.
class Text : public Widget, public TextSource {
public:
    static std::shared_ptr<Text> create();
    static std::shared_ptr<Text> create(const std::string& text, const std::string& fontFile, float fontSize);

    Text();

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    std::string text() const override { return label_->getString(); }

    // A font file name; empty for the system font.
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return label_->getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    // The glyphs' colour, multiplied by the node's tint (setColor) and opacity.
    void setTextColor(Color4B color) { label_->setTextColor(color); }
    Color4B getTextColor() const { return label_->getTextColor(); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
    // Extra design pixels between two characters (see Label::setLetterSpacing).
    void setLetterSpacing(float spacing);
    float getLetterSpacing() const { return label_->getLetterSpacing(); }
    // (0, 0): one line of the text's own size.
    void setTextAreaSize(Size size);
    Size getTextAreaSize() const { return label_->getDimensions(); }

    // A rim of `size` pixels around the glyphs.
    void enableOutline(Color4B color, int size);
    void disableOutline() { outlineSize_ = 0; }
    void enableShadow(Color4B color, Size offset) { label_->enableShadow(color, offset); }

    // The label that draws the glyphs (not a child of the widget).
    const Label& label() const { return *label_; }

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;

private:
    void fitToLabel();

    std::shared_ptr<Label> label_;
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineSize_ = 0;
};

} // namespace engine::ui
