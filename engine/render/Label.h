#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextSource.h"

#include <memory>
#include <string>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A text drawn with a TrueType font (by file name, e.g. "Yuanti.ttf", resolved by FontCache) or the
// system font. The glyphs are rendered once into a texture, kept until the text, the font, its size,
// the dimensions or the alignment change; the text colour and the node's tint are applied when
// drawing, so recolouring costs nothing.
//
// Without dimensions the content size is the text's size; with a width the text wraps at it and is
// aligned inside it; with a height too it is aligned vertically inside that box.
class Label : public Node, public TextSource {
public:
    static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                float fontSize, Size dimensions = {},
                                                TextHAlignment hAlignment = TextHAlignment::Left,
                                                TextVAlignment vAlignment = TextVAlignment::Top);
    static std::shared_ptr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                                       float fontSize, Size dimensions = {},
                                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                                       TextVAlignment vAlignment = TextVAlignment::Top);

    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::string text() const override { return text_; }

    // A font file name; the empty name is the system font.
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Extra space in design pixels between two characters of a line (0: the font's own spacing).
    // A spaced text breaks only at its line breaks, not at the width.
    void setLetterSpacing(float spacing);
    float getLetterSpacing() const { return letterSpacing_; }

    // The glyphs' colour (and alpha), multiplied by the node's tint and opacity.
    void setTextColor(Color4B color) { textColor_ = color; }
    Color4B getTextColor() const { return textColor_; }
    // A copy of the glyphs drawn `offset` away (y up) under the text, in `color`.
    void enableShadow(Color4B color, Size offset);
    void disableShadow() { shadow_ = false; }

    // How many times glyphs were rendered into a texture: for tests and benchmarks.
    int renderCount() const { return renderCount_; }
    const TexturePtr& texture() const { return texture_; }

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

private:
    void configure(const std::string& text, const std::string& font, float fontSize, Size dimensions,
                   TextHAlignment hAlignment, TextVAlignment vAlignment);
    // Renders the glyphs again and sets the content size.
    void refresh();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    float letterSpacing_ = 0.0f;
    Color4B textColor_{255, 255, 255, 255};
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 128};
    Size shadowOffset_;
    TexturePtr texture_;
    Vec2 textOrigin_; // bottom-left corner of the texture in the content rectangle
    Size textSize_;   // the texture's size in design units
    int renderCount_ = 0;
};

} // namespace engine
