#include "engine/render/Label.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"

#include <SDL_ttf.h>
#include <algorithm>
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
        line.width += (line.glyphs.empty() ? 0 : spacing) + glyph->w;
        line.glyphs.push_back(std::move(glyph));
    }
    int width = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
    }
    const int lineHeight = TTF_FontLineSkip(font);
    if (width <= 0 || lineHeight <= 0) {
        return nullptr;
    }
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
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::refresh() {
    texture_.reset();
    Size textSize;
    if (!text_.empty() && GraphicsContext::hasCurrent()) {
        GraphicsContext& graphics = GraphicsContext::current();
        // Glyphs are rendered at the output's pixel density and drawn back at design size.
        const float scale = graphics.textScale();
        const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
        if (TTF_Font* font = graphics.fonts().font(fontName_, pixelSize)) {
            TTF_SetFontWrappedAlign(font, wrapAlign(hAlignment_));
            const auto wrapWidth = static_cast<Uint32>(std::lround(dimensions_.width * scale));
            SurfacePtr surface =
                letterSpacing_ != 0.0f
                    ? renderSpaced(font, text_, static_cast<int>(std::lround(letterSpacing_ * scale)),
                                   hAlignment_)
                    : SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(),
                                                                SDL_Color{255, 255, 255, 255}, wrapWidth));
            if (surface) {
                ++renderCount_;
                texture_ = Texture::fromSurface(graphics.sdl(), surface.get(), "label:" + text_);
                textSize =
                    Size{static_cast<float>(surface->w) / scale, static_cast<float>(surface->h) / scale};
            }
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

void Label::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    if (!texture_) {
        return;
    }
    const float width = textSize_.width;
    const float height = textSize_.height;
    static constexpr Renderer::Quad kUv{SDL_FPoint{0.0f, 1.0f}, SDL_FPoint{1.0f, 1.0f},
                                        SDL_FPoint{1.0f, 0.0f}, SDL_FPoint{0.0f, 0.0f}};
    const auto quadAt = [&](Vec2 origin) {
        const Vec2 corners[4] = {world.apply(origin), world.apply(origin + Vec2{width, 0.0f}),
                                 world.apply(origin + Vec2{width, height}),
                                 world.apply(origin + Vec2{0.0f, height})};
        return Renderer::Quad{SDL_FPoint{corners[0].x, corners[0].y}, SDL_FPoint{corners[1].x, corners[1].y},
                              SDL_FPoint{corners[2].x, corners[2].y}, SDL_FPoint{corners[3].x, corners[3].y}};
    };
    const auto multiply = [](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>((a * b + 127) / 255);
    };
    if (shadow_) {
        const uint8_t alpha = multiply(shadowColor_.a, state.opacity);
        renderer.drawQuad(texture_.get(),
                          quadAt(textOrigin_ + Vec2{shadowOffset_.width, shadowOffset_.height}), kUv,
                          SDL_Color{shadowColor_.r, shadowColor_.g, shadowColor_.b, alpha});
    }
    renderer.drawQuad(texture_.get(), quadAt(textOrigin_), kUv,
                      SDL_Color{multiply(textColor_.r, state.color.r), multiply(textColor_.g, state.color.g),
                                multiply(textColor_.b, state.color.b),
                                multiply(textColor_.a, state.opacity)});
}

} // namespace engine
