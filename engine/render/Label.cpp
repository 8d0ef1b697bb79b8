/*
 * Turns text into white glyph pictures held in the text atlas and draws them tinted and placed by
 * the node's transform. Setters that change the glyphs or their box go through refresh, which
 * finds or renders the picture and lays it out; colour and outline setters only drop the baked
 * outline pictures. An opaque outlined label without a shadow is drawn as one baked picture,
 * aligned to the output pixels when at rest and carried by the transform otherwise. Other labels
 * are drawn from the glyph picture, with shadow and rim as extra copies beneath.
 */
#include "engine/render/Label.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextOutline.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

int wrapAlign(TextHAlignment alignment) {
    switch (alignment) {
    case TextHAlignment::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case TextHAlignment::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case TextHAlignment::Left:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// The lines of `text`, each drawn character by character with `spacing` pixels between two
// characters, aligned as the wrapped renderer aligns its lines.
SurfacePtr renderSpaced(TTF_Font* font, const std::string& text, int spacing, TextHAlignment alignment) {
    struct Line {
        std::vector<SurfacePtr> glyphs;
        int width = 0;
    };
    std::vector<Line> lines(1);
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            lines.emplace_back();
            ++at;
            continue;
        }
        // The lead byte gives the UTF-8 length: 0xC3 0xA9 (é) starts at or above 0xC0, so two
        // bytes are taken. ASCII and stray continuation bytes count as one.
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        const std::string character = text.substr(at, length);
        at += length;
        SurfacePtr glyph(TTF_RenderUTF8_Blended(font, character.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!glyph) {
            continue;
        }
        Line& line = lines.back();
        // Spacing counts only between glyphs: three of width 10 at spacing 2 make 10 + 12 + 12 =
        // 34.
        line.width += (line.glyphs.empty() ? 0 : spacing) + glyph->w;
        line.glyphs.push_back(std::move(glyph));
    }
    int width = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
    }
    const int lineHeight = TTF_FontLineSkip(font);
    // Negative spacing or text without a drawable glyph can leave no width.
    if (width <= 0 || lineHeight <= 0) {
        return nullptr;
    }
    // Empty lines have a row too, so blank lines keep their height.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, lineHeight * static_cast<int>(lines.size()),
                                                      32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return nullptr;
    }
    // Transparent white underneath, so that blended glyph edges keep their white.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    for (size_t row = 0; row < lines.size(); ++row) {
        const Line& line = lines[row];
        int x = 0;
        if (alignment == TextHAlignment::Center) {
            x = (width - line.width) / 2;
        } else if (alignment == TextHAlignment::Right) {
            x = width - line.width;
        }
        for (const SurfacePtr& glyph : line.glyphs) {
            // Built anew for each glyph, because SDL_BlitSurface writes the clipped rectangle back
            // into it.
            SDL_Rect target{x, static_cast<int>(row) * lineHeight, glyph->w, glyph->h};
            SDL_SetSurfaceBlendMode(glyph.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(glyph.get(), nullptr, surface.get(), &target);
            x += glyph->w + spacing;
        }
    }
    return surface;
}

} // namespace

Label::Label() {
    setAnchorPoint(Vec2{0.5f, 0.5f});
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, Size dimensions, TextHAlignment hAlignment,
                                            TextVAlignment vAlignment) {
    auto label = createNode<Label>();
    label->configure(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    return label;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                                   float fontSize, Size dimensions, TextHAlignment hAlignment,
                                                   TextVAlignment vAlignment) {
    // The system font is the default font whatever its name; a known font file still wins.
    auto label = createNode<Label>();
    label->configure(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    return label;
}

void Label::configure(const std::string& text, const std::string& font, float fontSize, Size dimensions,
                      TextHAlignment hAlignment, TextVAlignment vAlignment) {
    text_ = text;
    fontName_ = font;
    // A size of zero or less keeps the current one; negative dimensions become 0, which means the
    // box follows the text.
    fontSize_ = fontSize > 0.0f ? fontSize : fontSize_;
    dimensions_ = Size{std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    refresh();
}

void Label::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        refresh();
    }
}

void Label::setFontName(const std::string& fontFile) {
    if (fontFile != fontName_) {
        fontName_ = fontFile;
        refresh();
    }
}

void Label::setFontSize(float size) {
    if (size != fontSize_ && size > 0.0f) {
        fontSize_ = size;
        refresh();
    }
}

void Label::setDimensions(float width, float height) {
    const Size dimensions{std::max(0.0f, width), std::max(0.0f, height)};
    if (!(dimensions == dimensions_)) {
        dimensions_ = dimensions;
        refresh();
    }
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment != hAlignment_) {
        hAlignment_ = alignment;
        refresh();
    }
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment != vAlignment_) {
        vAlignment_ = alignment;
        refresh();
    }
}

void Label::setLetterSpacing(float spacing) {
    if (spacing != letterSpacing_) {
        letterSpacing_ = spacing;
        refresh();
    }
}

void Label::enableShadow(Color4B color, Size offset) {
    // No picture is dropped: the shadow is a copy of the glyph picture, coloured when drawn.
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::setTextColor(Color4B color) {
    if (!(color == textColor_)) {
        // The glyphs are white and tinted at draw time, so only the outline pictures, which have
        // the colour baked in, go stale.
        textColor_ = color;
        forgetGridPicture();
    }
}

void Label::enableOutline(Color4B color, int size) {
    const int rim = size > 0 ? size : 0;
    if (rim != outlineSize_ || !(color == outlineColor_)) {
        outlineColor_ = color;
        outlineSize_ = rim;
        forgetGridPicture();
    }
}

void Label::disableOutline() {
    if (outlineSize_ > 0) {
        outlineSize_ = 0;
        forgetGridPicture();
    }
}

void Label::forgetGridPicture() {
    gridPicture_.reset();
    movingPicture_.reset();
    lastDrawnAt_ = DrawnAt{};
}

SurfacePtr Label::renderGlyphs(int pixelSize, float scale) const {
    GraphicsContext& graphics = GraphicsContext::current();
    TTF_Font* font = graphics.fonts().font(fontName_, pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    // Set on every render: the font is fetched by name and size only, so it may still carry
    // another label's alignment.
    TTF_SetFontWrappedAlign(font, wrapAlign(hAlignment_));
    if (letterSpacing_ != 0.0f) {
        // This path breaks lines at newlines only and does not wrap to the box width.
        return renderSpaced(font, text_, static_cast<int>(std::lround(letterSpacing_ * scale)), hAlignment_);
    }
    // The wrap width is in glyph pixels: 100 units at scale 2 wrap at 200. A width of 0 wraps at
    // newlines only.
    const auto wrapWidth = static_cast<Uint32>(std::lround(dimensions_.width * scale));
    return SurfacePtr(
        TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, wrapWidth));
}

// The key uses values rounded to pixels, so at scale 1 widths 100.2 and 100.4 share a picture.
// Colours, box height and vertical alignment are left out because they do not change the glyphs.
std::string Label::pictureKey(int pixelSize, float scale) const {
    return fontName_ + '\x1f' + std::to_string(pixelSize) + '\x1f' +
           std::to_string(std::lround(dimensions_.width * scale)) + '\x1f' +
           std::to_string(static_cast<int>(hAlignment_)) + '\x1f' +
           std::to_string(std::lround(letterSpacing_ * scale)) + '\x1f' + text_;
}

void Label::refresh() {
    picture_.reset();
    forgetGridPicture();
    Size textSize;
    // Without text or an installed context there is no picture, but the content size is still set
    // below.
    if (!text_.empty() && GraphicsContext::hasCurrent()) {
        GraphicsContext& graphics = GraphicsContext::current();
        // Glyphs are rendered at the output's pixel density and drawn back at design size.
        const float scale = graphics.textScale();
        // Size 24 at scale 1.5 is rendered at 36 pixels; the floor of 1 keeps tiny sizes from
        // rounding to 0.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
        pictureKey_ = pictureKey(pixelSize, scale);
        pictureScale_ = scale;
        picture_ = graphics.textAtlas().find(pictureKey_);
        if (!picture_) {
            if (SurfacePtr glyphs = renderGlyphs(pixelSize, scale)) {
                // Grows only when the glyphs are really rendered, not when the atlas already had
                // them.
                ++renderCount_;
                picture_ = graphics.textAtlas().add(pictureKey_, *glyphs);
            }
        }
        if (picture_) {
            textSize = Size{static_cast<float>(picture_->width()) / scale,
                            static_cast<float>(picture_->height()) / scale};
        }
    }
    const Size content{dimensions_.width > 0.0f ? dimensions_.width : textSize.width,
                       dimensions_.height > 0.0f ? dimensions_.height : textSize.height};
    float x = 0.0f;
    if (hAlignment_ == TextHAlignment::Center) {
        x = (content.width - textSize.width) * 0.5f;
    } else if (hAlignment_ == TextHAlignment::Right) {
        x = content.width - textSize.width;
    }
    // y runs up from the box's bottom: a 40-high text in a 100-high box starts at 60 for top, 30
    // for centre, 0 for bottom.
    float y = content.height - textSize.height;
    if (vAlignment_ == TextVAlignment::Center) {
        y = (content.height - textSize.height) * 0.5f;
    } else if (vAlignment_ == TextVAlignment::Bottom) {
        y = 0.0f;
    }
    textOrigin_ = Vec2{std::round(x), std::round(y)};
    textSize_ = textSize;
    setContentSize(content);
}

namespace {

constexpr long kScaleSteps = 65536;
constexpr long kPixelSteps = 256;

uint8_t multiply(uint8_t a, uint8_t b) {
    // Rounds to the nearest step: 128 * 128 gives 16511 / 255 = 64, and 255 leaves the other value
    // as it is.
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// An outlined picture, whose colours are its own, drawn whole on `corners`, tinted by the node.
void drawWhole(Renderer& renderer, const TextAtlas::Picture& picture, const Renderer::Quad& corners,
               const DrawState& state) {
    const SDL_FPoint uv0 = picture.uvTopLeft();
    const SDL_FPoint uv1 = picture.uvBottomRight();
    // Corners run bottom left, bottom right, top right, top left; the bottom ones take uv1.y
    // because v grows downwards in the texture.
    renderer.drawQuad(picture.texture(), corners,
                      Renderer::Quad{SDL_FPoint{uv0.x, uv1.y}, SDL_FPoint{uv1.x, uv1.y},
                                     SDL_FPoint{uv1.x, uv0.y}, SDL_FPoint{uv0.x, uv0.y}},
                      SDL_Color{state.color.r, state.color.g, state.color.b, state.opacity});
}

} // namespace

// The origin is the first pixel whose centre is inside the rim: left 0.25 and rim 2 give
// ceil(-2.25) = -2. It is worked out even when the atlas has the picture, since no bake runs then.
TextAtlas::PicturePtr Label::outlinedPicture(const std::string& key, const GridPlacement& placement,
                                             SDL_Point& origin) {
    TextAtlas& atlas = GraphicsContext::current().textAtlas();
    TextAtlas::PicturePtr picture = atlas.find(key);
    // The bake's origin follows from its placement alone.
    origin = SDL_Point{static_cast<int>(std::ceil(placement.left - placement.rim - 0.5f)),
                       static_cast<int>(std::ceil(placement.top - placement.rim - 0.5f))};
    if (!picture) {
        const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * pictureScale_)));
        // The label keeps no surface from refresh, so the white glyphs are rendered again for the
        // bake, at the same pixel size.
        if (SurfacePtr glyphs = renderGlyphs(pixelSize, pictureScale_)) {
            ++renderCount_;
            if (SurfacePtr baked = bakeOutlineOnGrid(*glyphs, textColor_, outlineColor_, placement, origin)) {
                picture = atlas.add(key, *baked);
            }
        }
    }
    return picture;
}

// Both colours are in the key because they are baked into the picture; the node's own colour is
// not, as it is applied at draw time.
std::string Label::outlineKey() const {
    const auto colour = [](Color4B color) {
        return std::to_string(static_cast<uint32_t>(color.r << 24 | color.g << 16 | color.b << 8 | color.a));
    };
    return pictureKey_ + "\x1foutline " + std::to_string(outlineSize_) + ' ' + colour(textColor_) + ' ' +
           colour(outlineColor_);
}

// Draws the outline picture baked for the label's exact place on the output's pixels. False leaves
// the draw to drawMoving: when the label is turned, mirrored, stretched unevenly or not yet at
// rest, or when the bake fails.
bool Label::drawOnGrid(Renderer& renderer, const Transform& world, const DrawState& state) {
    // The glyphs' corners on the output (y down there).
    const auto onOutput = [&](Vec2 local) {
        const Vec2 design = world.apply(textOrigin_ + local);
        return renderer.designToOutput(SDL_FPoint{design.x, design.y});
    };
    const SDL_FPoint bottomLeft = onOutput(Vec2{0.0f, 0.0f});
    const SDL_FPoint bottomRight = onOutput(Vec2{textSize_.width, 0.0f});
    const SDL_FPoint topLeft = onOutput(Vec2{0.0f, textSize_.height});
    const float glyphWidth = textSize_.width * pictureScale_;
    const float glyphHeight = textSize_.height * pictureScale_;
    constexpr float kUpright = 1e-3f;
    if (glyphWidth <= 0.0f || glyphHeight <= 0.0f || std::abs(bottomRight.y - bottomLeft.y) > kUpright ||
        std::abs(topLeft.x - bottomLeft.x) > kUpright) {
        return false;
    }
    // Output pixels per glyph pixel: a picture 80 pixels wide that covers 120 has scale 1.5. The
    // height must give the same within kUpright.
    const float scale = (bottomRight.x - bottomLeft.x) / glyphWidth;
    if (scale <= 0.0f || std::abs((bottomLeft.y - topLeft.y) / glyphHeight - scale) > kUpright) {
        return false;
    }
    // Placements within a 256th of a pixel and a 65536th of the scale of each other are one placement:
    // the label is at rest when it stands where it stood in its last draw, and the pictures of one
    // placement within a pixel are one picture.
    const DrawnAt drawnAt{std::lround(scale * kScaleSteps), std::lround(topLeft.x * kPixelSteps),
                          std::lround(topLeft.y * kPixelSteps)};
    // A stored scale of 0 counts as no earlier draw, so such a label bakes at once. A moving one
    // is turned away each time, which saves a bake per frame; once it stops, its second draw in
    // that place passes.
    const bool atRest = lastDrawnAt_.scale == 0 || drawnAt == lastDrawnAt_;
    // Stored even when the label moves, or the next draw could not tell that it had stopped.
    lastDrawnAt_ = drawnAt;
    if (!atRest) {
        return false;
    }
    const auto stepsToPixels = [](long steps) {
        return static_cast<float>(steps) / kPixelSteps;
    };
    const auto pixelCorner = [](long steps) {
        // floor, not integer division: -64 steps (-0.25 pixel) belong to pixel -1, at 192 steps
        // within it.
        return static_cast<long>(std::floor(static_cast<double>(steps) / kPixelSteps));
    };
    const long cornerX = pixelCorner(drawnAt.left);
    const long cornerY = pixelCorner(drawnAt.top);
    // A left edge at 10.3 is 2637 steps: pixel 10 and 77 steps within it.
    const long leftSteps = drawnAt.left - cornerX * kPixelSteps;
    const long topSteps = drawnAt.top - cornerY * kPixelSteps;
    const float gridScale = static_cast<float>(drawnAt.scale) / kScaleSteps;
    const GridPlacement onGrid{gridScale, stepsToPixels(leftSteps), stepsToPixels(topSteps),
                               static_cast<float>(outlineSize_) * gridScale * pictureScale_};
    const DrawnAt withinPixel{drawnAt.scale, leftSteps, topSteps};
    // Moving by whole pixels leaves withinPixel unchanged, so the same picture is used at the new
    // corner.
    if (!gridPicture_ || !(withinPixel == gridWithinPixel_)) {
        gridWithinPixel_ = withinPixel;
        const std::string key = outlineKey() + " at " + std::to_string(drawnAt.scale) + ' ' +
                                std::to_string(leftSteps) + ' ' + std::to_string(topSteps);
        gridPicture_ = outlinedPicture(key, onGrid, gridOrigin_);
        // Numbers come to rest at the same few places again and again.
        GraphicsContext::current().textAtlas().keepForReuse(gridPicture_);
    }
    if (!gridPicture_) {
        return false;
    }
    // The origin is counted from the corner pixel, so the quad covers whole output pixels and the
    // picture's texels line up with them.
    const auto left = static_cast<float>(cornerX + gridOrigin_.x);
    const auto top = static_cast<float>(cornerY + gridOrigin_.y);
    const float right = left + static_cast<float>(gridPicture_->width());
    const float bottom = top + static_cast<float>(gridPicture_->height());
    const auto corner = [&renderer](float x, float y) {
        return renderer.outputToDesign(x, y);
    };
    drawWhole(
        renderer, *gridPicture_,
        Renderer::Quad{corner(left, bottom), corner(right, bottom), corner(right, top), corner(left, top)},
        state);
    return true;
}

bool Label::drawMoving(Renderer& renderer, const Transform& world, const DrawState& state) {
    // Baked once at the glyphs' own size and then carried by the world transform, so turning or
    // scaling needs no new picture.
    if (!movingPicture_) {
        const GridPlacement ownSize{1.0f, 0.0f, 0.0f, static_cast<float>(outlineSize_) * pictureScale_};
        movingPicture_ = outlinedPicture(outlineKey() + " moving", ownSize, movingOrigin_);
    }
    if (!movingPicture_) {
        return false;
    }
    // The origin is in glyph pixels with y down, the label's in units with y up: at picture scale
    // 2 a rim of 4 gives origin -4, which puts the edges 2 units outside the text.
    const float left = textOrigin_.x + static_cast<float>(movingOrigin_.x) / pictureScale_;
    const float top = textOrigin_.y + textSize_.height - static_cast<float>(movingOrigin_.y) / pictureScale_;
    const float right = left + static_cast<float>(movingPicture_->width()) / pictureScale_;
    const float bottom = top - static_cast<float>(movingPicture_->height()) / pictureScale_;
    const auto corner = [&world](float x, float y) {
        const Vec2 design = world.apply(Vec2{x, y});
        return SDL_FPoint{design.x, design.y};
    };
    drawWhole(
        renderer, *movingPicture_,
        Renderer::Quad{corner(left, bottom), corner(right, bottom), corner(right, top), corner(left, top)},
        state);
    return true;
}

void Label::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    // The window was resized to another text scale: the glyphs are rendered again, sharp at it.
    if (picture_ && GraphicsContext::current().textScale() != pictureScale_) {
        refresh();
    }
    // refresh may have come back without a picture, so this is tested after it.
    if (!picture_) {
        return;
    }
    const bool outlined = outlineSize_ > 0;
    // drawOnGrid comes first because it records the placement; if both baked ways fail, the copies
    // below draw the outline.
    if (outlined && !shadow_ && state.opacity == 255 &&
        (drawOnGrid(renderer, world, state) || drawMoving(renderer, world, state))) {
        return;
    }
    const SDL_FPoint uv0 = picture_->uvTopLeft();
    const SDL_FPoint uv1 = picture_->uvBottomRight();
    const Renderer::Quad uv{SDL_FPoint{uv0.x, uv1.y}, SDL_FPoint{uv1.x, uv1.y}, SDL_FPoint{uv1.x, uv0.y},
                            SDL_FPoint{uv0.x, uv0.y}};
    const auto drawAt = [&](Vec2 origin, Color4B color, uint8_t opacity) {
        const Vec2 corners[4] = {world.apply(origin), world.apply(origin + Vec2{textSize_.width, 0.0f}),
                                 world.apply(origin + Vec2{textSize_.width, textSize_.height}),
                                 world.apply(origin + Vec2{0.0f, textSize_.height})};
        renderer.drawQuad(
            picture_->texture(),
            Renderer::Quad{SDL_FPoint{corners[0].x, corners[0].y}, SDL_FPoint{corners[1].x, corners[1].y},
                           SDL_FPoint{corners[2].x, corners[2].y}, SDL_FPoint{corners[3].x, corners[3].y}},
            uv, SDL_Color{color.r, color.g, color.b, multiply(color.a, opacity)});
    };
    const auto tinted = [&state](Color4B color) {
        return Color4B{multiply(color.r, state.color.r), multiply(color.g, state.color.g),
                       multiply(color.b, state.color.b), color.a};
    };
    if (shadow_) {
        // Drawn first, so the text covers it. The offset is in the label's units and turns with
        // it; the node's colour does not tint it.
        drawAt(textOrigin_ + Vec2{shadowOffset_.width, shadowOffset_.height}, shadowColor_, state.opacity);
    }
    if (outlined) {
        // Fading: the glyphs in the outline colour at the eight offsets of the rim.
        static constexpr std::array<Vec2, 8> kDirections{Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1},  Vec2{0, -1},
                                                         Vec2{1, 1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{-1, -1}};
        const Color4B rim = tinted(outlineColor_);
        for (const Vec2 direction : kDirections) {
            // At size 2 the copies sit 2 units away along each axis, diagonals at (2, 2); the text
            // goes over their middle afterwards.
            drawAt(textOrigin_ + direction * static_cast<float>(outlineSize_), rim, state.opacity);
        }
    }
    drawAt(textOrigin_, tinted(textColor_), state.opacity);
}

} // namespace engine
