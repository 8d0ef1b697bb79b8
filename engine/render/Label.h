#pragma once

#include "engine/render/ImageFile.h"
#include "engine/render/TextAtlas.h"
#include "engine/render/TextOutline.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextSource.h"

#include <memory>
#include <string>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A text drawn with a TrueType font (by file name, e.g. "Yuanti.ttf", resolved by FontCache) or the
// system font. The glyphs are rendered once into a picture of the text atlas, shared with every label
// showing the same text in the same style and kept until the text, the font, its size, the dimensions
// or the alignment change, or the output's text scale (the window was resized); the text colour and
// the node's tint are applied when drawing, so recolouring costs nothing. Labels drawing from one
// atlas page batch into one draw call.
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

    // The glyphs' colour (and alpha), multiplied by the node's tint and opacity. An outlined label
    // at rest has its colours in its picture: changing them bakes it again.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }
    // A copy of the glyphs drawn `offset` away (y up) under the text, in `color`.
    void enableShadow(Color4B color, Size offset);
    void disableShadow() { shadow_ = false; }
    // A rim of `size` design units around the glyphs, in `color`: the glyphs in `color` at the eight
    // offsets of the rim, under the text. At rest (drawn where it was drawn last, upright and opaque)
    // the label draws one quad of a picture baked once on the output's pixels where it stands, which
    // looks exactly as the nine copies drawn one after the other. While it moves, scales or turns it
    // draws one quad of the picture baked at the glyphs' own size, shared by every label of the same
    // text and style; a fading label draws the nine copies, so that its rim does not show through.
    void enableOutline(Color4B color, int size);
    void disableOutline();
    Color4B getOutlineColor() const { return outlineColor_; }
    int getOutlineSize() const { return outlineSize_; }

    // How many times this label rendered glyphs (not counting pictures found in the atlas), outlined
    // pictures baked included: for tests and benchmarks.
    int renderCount() const { return renderCount_; }
    // The atlas page the label draws from (null without text), and its picture's width in pixels.
    const Texture* texture() const { return picture_ ? picture_->texture() : nullptr; }
    int pictureWidth() const { return picture_ ? picture_->width() : 0; }

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

private:
    void configure(const std::string& text, const std::string& font, float fontSize, Size dimensions,
                   TextHAlignment hAlignment, TextVAlignment vAlignment);
    // Renders the glyphs again (or finds them in the atlas) and sets the content size.
    void refresh();
    // The glyphs of the text, white on transparent, at the current text scale; null when none.
    SurfacePtr renderGlyphs(int pixelSize, float scale) const;
    // What sets the picture apart in the atlas.
    std::string pictureKey(int pixelSize, float scale) const;
    // Draws the outlined picture baked on the output's pixels where the label stands; false when it
    // is not at rest or not drawn upright.
    bool drawOnGrid(Renderer& renderer, const Transform& world, const DrawState& state);
    // Draws the outlined picture baked at the glyphs' own size, however the label stands; false when
    // it cannot be baked.
    bool drawMoving(Renderer& renderer, const Transform& world, const DrawState& state);
    // What sets an outlined picture apart from the text's own: the rim and the colours.
    std::string outlineKey() const;
    // The outlined picture baked for `placement`, found in the atlas under `key` or baked and added
    // there; `origin` is set to its top-left corner from the glyphs'. Null when it cannot be baked.
    TextAtlas::PicturePtr outlinedPicture(const std::string& key, const GridPlacement& placement,
                                          SDL_Point& origin);
    void forgetGridPicture();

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
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineSize_ = 0;
    TextAtlas::PicturePtr picture_;
    std::string pictureKey_;
    float pictureScale_ = 1.0f; // output pixels per design unit the glyphs were rendered at
    Vec2 textOrigin_;           // bottom-left corner of the glyphs in the content rectangle
    Size textSize_;             // the glyphs' size in design units
    // The outlined picture baked on the output's pixels, where the label was drawn last.
    struct DrawnAt {
        long scale = 0; // output pixels per glyph pixel, in 65536ths
        long left = 0;  // the glyphs' top-left corner on the output, in 256ths of a pixel
        long top = 0;
        bool operator==(const DrawnAt&) const = default;
    };
    DrawnAt lastDrawnAt_;
    TextAtlas::PicturePtr gridPicture_;
    DrawnAt gridWithinPixel_; // the scale and the corner's place within its pixel it was baked for
    SDL_Point gridOrigin_{};
    TextAtlas::PicturePtr movingPicture_;
    SDL_Point movingOrigin_{}; // its top-left corner from the glyphs', in glyph pixels
    int renderCount_ = 0;
};

} // namespace engine
