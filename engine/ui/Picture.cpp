/*
 * Turns a picture name into a sprite frame and draws such frames as textured quads. findPicture
 * looks among the sprite frames and then the texture cache; the drawing functions work in the
 * node's local points and pass each corner through the world transform, so rotation and scale
 * carry over. Quads list their corners as bottom left, bottom right, top right, top left, for
 * positions and uv alike, and the interpolation relies on that order.
 */
#include "engine/ui/Picture.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine::ui {
namespace {

SDL_FPoint lerp(SDL_FPoint a, SDL_FPoint b, float t) {
    return SDL_FPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

SDL_FPoint toScreen(const Transform& world, float x, float y) {
    const Vec2 point = world.apply(Vec2{x, y});
    return SDL_FPoint{point.x, point.y};
}

SDL_Color colorOf(const DrawState& state) {
    return SDL_Color{state.color.r, state.color.g, state.color.b, state.opacity};
}

// The three cuts of a nine-slice along one axis, as fractions of the picture (`from`) and as points
// of the drawn length (`to`); insets larger than the drawn length shrink together.
struct Cuts {
    float from[4];
    float to[4];
};

// A picture 30 long with insets of 10 and 10, drawn 100 long, gives from = 0, 1/3, 2/3, 1 and to =
// 0, 10, 90, 100: the ends keep their length and the middle stretches.
Cuts cutsFor(float pictureLength, float drawnLength, float startInset, float endInset) {
    startInset = std::clamp(startInset, 0.0f, pictureLength);
    // The start inset has priority: in a length of 30, insets of 20 and 15 become 20 and 10, so
    // the cuts never cross.
    endInset = std::clamp(endInset, 0.0f, pictureLength - startInset);
    // Insets of 10 and 20 drawn into 15 are halved to 5 and 10, which leaves the middle slice
    // empty. The second test avoids dividing by zero when both insets are zero.
    const float squeeze = startInset + endInset > drawnLength && startInset + endInset > 0.0f
                              ? drawnLength / (startInset + endInset)
                              : 1.0f;
    Cuts cuts{};
    cuts.from[0] = 0.0f;
    cuts.from[1] = startInset / pictureLength;
    cuts.from[2] = (pictureLength - endInset) / pictureLength;
    cuts.from[3] = 1.0f;
    cuts.to[0] = 0.0f;
    cuts.to[1] = startInset * squeeze;
    cuts.to[2] = drawnLength - endInset * squeeze;
    cuts.to[3] = drawnLength;
    return cuts;
}

} // namespace

// The size comes from the frame's source size; without a frame it is a default Size.
Size Picture::size() const {
    return frame ? Size{frame->sourceWidth, frame->sourceHeight} : Size{};
}

// The name and source are filled in first, so they survive each path that ends without a frame. An
// empty name, or no current graphics context, returns early without logging.
Picture findPicture(const std::string& name, PictureSource source) {
    Picture picture;
    picture.name = name;
    picture.source = source;
    if (name.empty() || !GraphicsContext::hasCurrent()) {
        return picture;
    }
    GraphicsContext& graphics = GraphicsContext::current();
    // Sprite frames are tried first unless the source is File. A miss with the Frame source stops
    // with a warning, while Automatic goes on to load the name as a texture.
    if (source != PictureSource::File && graphics.spriteFrames().hasSpriteFrame(name)) {
        picture.frame = graphics.spriteFrames().getSpriteFrame(name);
    } else if (source == PictureSource::Frame) {
        warningLog("ui: no sprite frame \"%s\"", name.c_str());
    } else if (TexturePtr texture = graphics.textures().addImage(name)) {
        // The texture cache logs a file it cannot load.
        picture.frame = SpriteFrame::wholeTexture(texture);
    }
    return picture;
}

void drawPicture(Renderer& renderer, const Transform& world, const SpriteFrame& frame, Size size,
                 const DrawState& state, const CapInsets& insets, bool flippedX, bool flippedY) {
    // These sizes are divisors or drawn extents, so a zero or negative one draws nothing.
    if (!frame.texture || frame.sourceWidth <= 0.0f || frame.sourceHeight <= 0.0f || size.width <= 0.0f ||
        size.height <= 0.0f) {
        return;
    }
    if (insets.isZero()) {
        // The frame's quad is in source units. Scaling by size over source size before the world
        // transform makes a source 50 wide fill a size 100 wide at factor 2.
        const Transform stretched =
            world * Transform::scaling(size.width / frame.sourceWidth, size.height / frame.sourceHeight);
        FrameQuad quad = frameQuad(frame, flippedX, flippedY);
        for (SDL_FPoint& corner : quad.corners) {
            corner = toScreen(stretched, corner.x, corner.y);
        }
        renderer.drawQuad(frame.texture.get(), quad.corners, quad.uv, colorOf(state));
        return;
    }
    // Nine slices of the stored picture; uv is affine over it, also for a frame stored rotated.
    const FrameQuad quad = frameQuad(frame, false, false);
    // Maps a fraction across (s) and up (t) to texture coordinates by blending along the bottom
    // and top edges, then between them. Going through the quad's corners lets a rotated frame work
    // without a case of its own.
    const auto uvAt = [&quad](float s, float t) {
        const SDL_FPoint bottom = lerp(quad.uv[0], quad.uv[1], s);
        const SDL_FPoint top = lerp(quad.uv[3], quad.uv[2], s);
        return lerp(bottom, top, t);
    };
    const Cuts columns = cutsFor(static_cast<float>(frame.width), size.width, insets.left, insets.right);
    // Rows run from the bottom up, so the bottom inset is the start inset here.
    const Cuts rows = cutsFor(static_cast<float>(frame.height), size.height, insets.bottom, insets.top);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const float x0 = columns.to[column];
            const float x1 = columns.to[column + 1];
            const float y0 = rows.to[row];
            const float y1 = rows.to[row + 1];
            // Skips slices with no area, such as the sides with a zero inset or a middle squeezed
            // away.
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            const float s0 = columns.from[column];
            const float s1 = columns.from[column + 1];
            const float t0 = rows.from[row];
            const float t1 = rows.from[row + 1];
            const Renderer::Quad corners{toScreen(world, x0, y0), toScreen(world, x1, y0),
                                         toScreen(world, x1, y1), toScreen(world, x0, y1)};
            const Renderer::Quad uv{uvAt(s0, t0), uvAt(s1, t0), uvAt(s1, t1), uvAt(s0, t1)};
            renderer.drawQuad(frame.texture.get(), corners, uv, colorOf(state));
        }
    }
}

// Draws part of the picture's width without squashing it: a positive fraction keeps the left part,
// a negative one the right part, and sizes beyond 1 count as 1.
void drawPictureFraction(Renderer& renderer, const Transform& world, const SpriteFrame& frame, Size size,
                         const DrawState& state, float fraction) {
    if (!frame.texture || frame.sourceWidth <= 0.0f || frame.sourceHeight <= 0.0f || size.width <= 0.0f ||
        size.height <= 0.0f || fraction == 0.0f) {
        return;
    }
    const Transform stretched =
        world * Transform::scaling(size.width / frame.sourceWidth, size.height / frame.sourceHeight);
    const FrameQuad quad = frameQuad(frame, false, false);
    // The kept part of the picture's width, in the picture's own units.
    const float kept = std::min(1.0f, std::abs(fraction)) * frame.sourceWidth;
    // With a source width of 100 and a fraction of -0.25, kept is 25 and the range is 75 to 100.
    const float low = fraction > 0.0f ? 0.0f : frame.sourceWidth - kept;
    const float high = fraction > 0.0f ? kept : frame.sourceWidth;
    const float left = quad.corners[0].x;
    const float right = quad.corners[1].x;
    // The quad may cover less than the source width, so the kept range is cut to it. For a quad
    // from 10 to 90, the range 75 to 100 becomes 75 to 90, and a fraction of 0.05 (0 to 5) draws
    // nothing.
    const float from = std::max(left, low);
    const float to = std::min(right, high);
    if (to <= from || right <= left) {
        return;
    }
    // The range as fractions of the quad's own width, used for both corners and uv so the texture
    // stays in place as the fraction changes. In the same example s0 is 65 / 80 = 0.8125 and s1 is
    // 1.
    const float s0 = (from - left) / (right - left);
    const float s1 = (to - left) / (right - left);
    const SDL_FPoint bl = lerp(quad.corners[0], quad.corners[1], s0);
    const SDL_FPoint br = lerp(quad.corners[0], quad.corners[1], s1);
    const SDL_FPoint tr = lerp(quad.corners[3], quad.corners[2], s1);
    const SDL_FPoint tl = lerp(quad.corners[3], quad.corners[2], s0);
    const Renderer::Quad corners{toScreen(stretched, bl.x, bl.y), toScreen(stretched, br.x, br.y),
                                 toScreen(stretched, tr.x, tr.y), toScreen(stretched, tl.x, tl.y)};
    const Renderer::Quad uv{lerp(quad.uv[0], quad.uv[1], s0), lerp(quad.uv[0], quad.uv[1], s1),
                            lerp(quad.uv[3], quad.uv[2], s1), lerp(quad.uv[3], quad.uv[2], s0)};
    renderer.drawQuad(frame.texture.get(), corners, uv, colorOf(state));
}

// Takes the final colour as given; tint and opacity have to be multiplied in by the caller, as
// Panel::draw does.
void fillRect(Renderer& renderer, const Transform& world, Size size, Color4B color) {
    if (size.width <= 0.0f || size.height <= 0.0f || color.a == 0) {
        return;
    }
    renderer.fillQuad({toScreen(world, 0.0f, 0.0f), toScreen(world, size.width, 0.0f),
                       toScreen(world, size.width, size.height), toScreen(world, 0.0f, size.height)},
                      SDL_Color{color.r, color.g, color.b, color.a});
}

} // namespace engine::ui
