// The floor the game screen is measured against: the least a program can do to show the same frame
// with the same renderer. SDL's offscreen OpenGL renderer, as the headless backend makes it; both
// atlas pages decoded one at a time and uploaded; every frame the game screen's picture, layer by
// layer in the order the picture needs (the ripples and sparkles behind the board, the board, the
// faint bars of the last merges and the top bar, the vacancy marks, the board's rim, the blocks,
// characters and pause button, the numbers and the score), with every number drawn from one
// texture of outlined digits, so each layer is one draw call. Prints one line of figures and exits.
#include "engine/platform/ResidentMemory.h"
#include "engine/render/AtlasPlist.h"
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kSide = 6;
// Six cells of 91 make 546; boardSide adds 6 to give 552. From a left edge of 44 the board ends at
// 596, leaving the same 44 on the right of the 640-pixel width.
constexpr float kPitch = 91.0f;
constexpr float kBoardLeft = 44.0f;
constexpr float kBoardTop = 420.0f;
constexpr int kDigitPixels = 48;
constexpr int kOutline = 2;
// Cell numbers count row by row from 0 and must stay below 36. Each one gives two bars, so these
// eleven make 22 quads.
constexpr std::array<int, 11> kMergedCells{14, 3, 27, 8, 20, 33, 1, 16, 29, 10, 23};

double milliseconds(SteadyClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Nearest rank, on a copy because it sorts. With 600 samples the median is index 300 (0.5 * 599 +
// 0.5) and p99 is index 593 (593.51 cut down). No samples give 0.
double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

// One atlas picture and its named frames. The texture is a plain pointer that main destroys at the
// end. Width and height are in pixels and later turn pixel positions into texture coordinates.
struct Page {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::map<std::string, engine::AtlasFrameEntry> frames;
};

bool loadPage(SDL_Renderer* renderer, const std::string& plistPath, Page& page) {
    std::ifstream in(plistPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const engine::AtlasDescription atlas = engine::parseAtlasPlist(text.str());
    // The picture is looked for beside its plist. For a path without a slash, find_last_of gives
    // npos, which wraps to 0 when 1 is added, so the folder is empty.
    const std::string folder = plistPath.substr(0, plistPath.find_last_of('/') + 1);
    // Decoded, uploaded and freed before the next page: one decoded page at a time.
    engine::SurfacePtr pixels = engine::loadRgba(folder + atlas.textureFileName);
    if (!pixels) {
        return false;
    }
    page.texture = SDL_CreateTextureFromSurface(renderer, pixels.get());
    page.width = pixels->w;
    page.height = pixels->h;
    // The size has to be read before this. Freeing the pixels here, not at the end of the
    // function, is what lets the trim below give their memory back.
    pixels.reset();
    // What the decoder and the driver freed goes back to the kernel before the next page.
    malloc_trim(0);
    for (const engine::AtlasFrameEntry& frame : atlas.frames) {
        // emplace keeps the first entry if a name occurs twice.
        page.frames.emplace(frame.name, frame);
    }
    return page.texture != nullptr;
}

// Quads of one texture, submitted as one call.
class Batch {
public:
    // The size is the divisor that brings pixel positions into the 0 to 1 range, so it must be the
    // whole texture's. The batch borrows the texture and does not destroy it.
    explicit Batch(SDL_Texture* texture, int width, int height)
        : texture_(texture), width_(static_cast<float>(width)), height_(static_cast<float>(height)) {}

    // The texture's pixel rectangle (x, y, w, h) drawn centred at (cx, cy), scaled.
    void add(SDL_Rect source, float cx, float cy, float scale, SDL_Color color) {
        // Half extents, since the quad is placed by its centre: a source 64 wide at scale 0.5
        // reaches 16 to either side.
        const float w = static_cast<float>(source.w) * scale * 0.5f;
        const float h = static_cast<float>(source.h) * scale * 0.5f;
        const float u0 = static_cast<float>(source.x) / width_;
        const float v0 = static_cast<float>(source.y) / height_;
        const float u1 = static_cast<float>(source.x + source.w) / width_;
        const float v1 = static_cast<float>(source.y + source.h) / height_;
        // Corners go in clockwise on screen from the top left, and the two triangles share the
        // diagonal from corner 0 to corner 2. The second quad starts at base 4 and gets indices 4,
        // 5, 6, 4, 6, 7.
        const auto base = static_cast<int>(vertices_.size());
        vertices_.push_back(SDL_Vertex{SDL_FPoint{cx - w, cy - h}, color, SDL_FPoint{u0, v0}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{cx + w, cy - h}, color, SDL_FPoint{u1, v0}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{cx + w, cy + h}, color, SDL_FPoint{u1, v1}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{cx - w, cy + h}, color, SDL_FPoint{u0, v1}});
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + corner);
        }
    }
    // A plain colour over an output rectangle (a batch made without a texture).
    void addBox(SDL_FRect box, SDL_Color color) {
        const auto base = static_cast<int>(vertices_.size());
        vertices_.push_back(SDL_Vertex{SDL_FPoint{box.x, box.y}, color, SDL_FPoint{0.0f, 0.0f}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{box.x + box.w, box.y}, color, SDL_FPoint{0.0f, 0.0f}});
        vertices_.push_back(
            SDL_Vertex{SDL_FPoint{box.x + box.w, box.y + box.h}, color, SDL_FPoint{0.0f, 0.0f}});
        vertices_.push_back(SDL_Vertex{SDL_FPoint{box.x, box.y + box.h}, color, SDL_FPoint{0.0f, 0.0f}});
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + corner);
        }
    }
    // Counts what is waiting now; submit empties the batch, so ask before it.
    int quads() const { return static_cast<int>(vertices_.size() / 4); }
    // One draw call; false when there was nothing to draw.
    bool submit(SDL_Renderer* renderer) {
        if (vertices_.empty()) {
            return false;
        }
        // Quads are painted in the order they were added, later ones over earlier ones.
        SDL_RenderGeometry(renderer, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        // clear() keeps the allocated capacity, so after the first frames a batch refills without
        // going back to the allocator.
        vertices_.clear();
        indices_.clear();
        return true;
    }

private:
    SDL_Texture* texture_;
    float width_;
    float height_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// The digits 0 to 9 side by side, each with its outline baked in once.
struct DigitStrip {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Indexed by the digit itself. A digit that could not be rendered keeps an empty rectangle and
    // draws nothing.
    std::array<SDL_Rect, 10> cells{};
};

// Draws each digit twice, a dark outlined copy and a white plain one on top, packed from left to
// right on one sheet. A font that does not open gives a strip with a null texture, which main
// takes as the sign to try another font.
DigitStrip makeDigits(SDL_Renderer* renderer, const std::string& fontPath) {
    DigitStrip strip;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), kDigitPixels);
    if (font == nullptr) {
        return strip;
    }
    // Room for ten slots of 52 (48 plus an outline of 2 on both sides), 520 by 96 in all. The
    // digits are packed by their real widths, not by slot.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 10 * (kDigitPixels + 2 * kOutline),
                                                        kDigitPixels * 2, 32, SDL_PIXELFORMAT_RGBA32);
    int x = 0;
    for (int digit = 0; digit <= 9; ++digit) {
        const char text[2] = {static_cast<char>('0' + digit), '\0'};
        TTF_SetFontOutline(font, kOutline);
        SDL_Surface* rim = TTF_RenderUTF8_Blended(font, text, SDL_Color{90, 60, 50, 255});
        TTF_SetFontOutline(font, 0);
        SDL_Surface* glyph = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        if (rim != nullptr && glyph != nullptr) {
            SDL_Rect at{x, 0, rim->w, rim->h};
            SDL_BlitSurface(rim, nullptr, sheet, &at);
            // The outlined picture is larger by the outline on every side, so the plain glyph is
            // shifted by 2 both ways to sit in its middle.
            SDL_Rect inner{x + kOutline, kOutline, glyph->w, glyph->h};
            SDL_BlitSurface(glyph, nullptr, sheet, &inner);
            // The blit has written the area it really covered back into this rectangle, so the
            // cell matches what is on the sheet.
            strip.cells[static_cast<size_t>(digit)] = at;
            x += rim->w;
        }
        SDL_FreeSurface(rim);
        SDL_FreeSurface(glyph);
    }
    TTF_CloseFont(font);
    strip.texture = SDL_CreateTextureFromSurface(renderer, sheet);
    strip.width = sheet->w;
    strip.height = sheet->h;
    SDL_FreeSurface(sheet);
    return strip;
}

// Gives the area a frame occupies on the page. A rotated frame is stored on its side, so a 100 by
// 40 picture takes 40 by 100 there; it is drawn as stored and fills the same number of pixels. An
// unknown name gives the page's top left 64 by 64, which keeps the quad count unchanged.
SDL_Rect sourceOf(const Page& page, const std::string& name) {
    const auto found = page.frames.find(name);
    if (found == page.frames.end()) {
        return SDL_Rect{0, 0, 64, 64};
    }
    const engine::AtlasFrameEntry& frame = found->second;
    return SDL_Rect{frame.x, frame.y, frame.rotated ? frame.height : frame.width,
                    frame.rotated ? frame.width : frame.height};
}

// The value after `name` among the arguments, or nullptr.
const char* flagValue(int argc, char** argv, const char* name) {
    // Stops one short of the end, so a flag given last, with no value after it, counts as absent.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return argv[i + 1];
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the first-frame figure includes starting SDL, decoding the
    // atlas and making the digits.
    const SteadyClock::time_point processStart = SteadyClock::now();
    const char* assetFlag = flagValue(argc, argv, "--assets");
    const std::string assets = assetFlag != nullptr ? assetFlag : SIXFOLD_FLOOR_ASSET_DIR;
    const char* framesFlag = flagValue(argc, argv, "--frames");
    // atoi gives 0 for text that is not a number, and the max raises that to 1. At least one frame
    // must run, because the closing line dereferences the largest of the update samples.
    const int frames = framesFlag != nullptr ? std::max(1, std::atoi(framesFlag)) : 600;
    // --shot PATH saves the first frame, to look at.
    const char* shotPath = flagValue(argc, argv, "--shot");
    // A driver named in the environment wins. The hint has to come before SDL_Init, which is where
    // the driver is chosen.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "floor: cannot start SDL (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("floor", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Read when the renderer is created, so it must be set before that call.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer =
        window == nullptr
            ? nullptr
            : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        std::fprintf(stderr, "floor: no OpenGL renderer (%s)\n", SDL_GetError());
        return 1;
    }
    // The plain batch has no texture and takes its blending from the renderer. With the default of
    // no blending, its bars of alpha 20 would cover the board as solid colour.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    using GlFinish = void (*)();
    // Looked up at run time, so the program need not link against OpenGL; a null result just skips
    // the wait at the end of a frame.
    const auto glFinish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));

    std::array<Page, 2> pages;
    if (!loadPage(renderer, assets + "/res/animation/animation.plist", pages[0]) ||
        !loadPage(renderer, assets + "/res/animation/animation2.plist", pages[1])) {
        std::fprintf(stderr, "floor: cannot load the atlas pages from %s\n", assets.c_str());
        return 1;
    }
    DigitStrip digits = makeDigits(renderer, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    if (digits.texture == nullptr) {
        digits = makeDigits(renderer, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    }
    if (digits.texture == nullptr) {
        std::fprintf(stderr, "floor: no font for the digits\n");
        return 1;
    }
    // Looked up once here, so no frame pays for a search by name.
    const SDL_Rect block = sourceOf(pages[0], "color_02.png");
    const SDL_Rect ripple = sourceOf(pages[0], "ripple.png");
    const SDL_Rect sparkle = sourceOf(pages[0], "sparkle.png");
    const SDL_Rect pause = sourceOf(pages[0], "icon_pause.png");
    const SDL_Rect boardPicture = sourceOf(pages[1], "board_bg.png");
    const SDL_Rect boardRim = sourceOf(pages[1], "board_backdrop.png");
    const std::array<SDL_Rect, 4> characters{
        sourceOf(pages[0], "MainRed_0.png"), sourceOf(pages[0], "MainYellow_0.png"),
        sourceOf(pages[0], "MainBlue_0.png"), sourceOf(pages[0], "MainPurple_0.png")};
    // A page without frames: the whole picture is the mark. A failed decode and a failed upload
    // both leave the texture null, and one check below covers them.
    Page mark;
    if (engine::SurfacePtr pixels = engine::loadRgba(assets + "/res/common/black_box.png")) {
        mark.texture = SDL_CreateTextureFromSurface(renderer, pixels.get());
        mark.width = pixels->w;
        mark.height = pixels->h;
    }
    if (mark.texture == nullptr) {
        std::fprintf(stderr, "floor: cannot load the vacancy mark from %s\n", assets.c_str());
        return 1;
    }

    // A fixed board: levels 1 to 3 on about two cells in three, a few changing each frame as
    // taps would.
    std::array<int, kSide * kSide> board{};
    // A fixed seed, so the board and its later changes repeat from run to run.
    unsigned seed = 17;
    // A linear congruential step that relies on unsigned wrap-around. The low bits of such a
    // generator repeat quickly, so bits 16 to 30 are used, giving 0 to 32767.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fffu;
    };
    for (int& level : board) {
        // The first draw leaves about a third of the cells empty (0); a second one picks level 1,
        // 2 or 3 for the others.
        level = next() % 3 == 0 ? 0 : static_cast<int>(next() % 3) + 1;
    }
    // Cell 14 is column 2, row 2, so its centre is at 44 + 91 * 2.5 = 271.5 across and 420 + 91 *
    // 2.5 = 647.5 down.
    const auto cellCentre = [](int n) {
        return SDL_FPoint{kBoardLeft + kPitch * (static_cast<float>(n % kSide) + 0.5f),
                          kBoardTop + kPitch * (static_cast<float>(n / kSide) + 0.5f)};
    };
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color theme{249, 108, 81, 255};
    const float boardSide = kPitch * kSide + 6.0f;
    const SDL_FPoint boardCentre{kBoardLeft + boardSide * 0.5f, kBoardTop + boardSide * 0.5f};

    std::vector<double> submissions;
    std::vector<double> updates;
    submissions.reserve(static_cast<size_t>(frames));
    double firstFrameMs = -1.0;
    int drawCalls = 0;
    int quads = 0;
    // The batches live outside the loop to keep their buffers. Both atlas pages serve two layers,
    // because other layers must be painted in between: joining behindBoard and onBoard would put
    // the ripples over the board or the blocks under it.
    Batch behindBoard(pages[0].texture, pages[0].width, pages[0].height);
    Batch boardLayer(pages[1].texture, pages[1].width, pages[1].height);
    Batch plain(nullptr, 1, 1);
    Batch marks(mark.texture, mark.width, mark.height);
    Batch rimLayer(pages[1].texture, pages[1].width, pages[1].height);
    Batch onBoard(pages[0].texture, pages[0].width, pages[0].height);
    Batch numbers(digits.texture, digits.width, digits.height);
    // Back to front: the array's order is the painting order. Seven layers mean at most seven draw
    // calls.
    std::array<Batch*, 7> layers{&behindBoard, &boardLayer, &plain, &marks, &rimLayer, &onBoard, &numbers};
    for (int frame = 0; frame < frames; ++frame) {
        const SteadyClock::time_point start = SteadyClock::now();
        // One cell changes on every 30th frame, starting with frame 0; a new value of 0 empties
        // it. Values have to stay within 0 to 9, since they index the digit cells.
        if (frame % 30 == 0) {
            board[next() % board.size()] = static_cast<int>(next() % 4);
        }
        // The blocks grow from 0.98 to just under 1.02 of their size over 60 frames, then start
        // again from 0.98.
        const float breath = 1.0f + 0.02f * static_cast<float>((frame % 60) - 30) / 30.0f;
        // The update ends here. Building the quads below counts as submission, not as update.
        const SteadyClock::time_point updated = SteadyClock::now();

        SDL_SetRenderDrawColor(renderer, 241, 242, 237, 255);
        // The clear is not a draw call, as the game's renderer counts them.
        SDL_RenderClear(renderer);
        drawCalls = 0;
        // Three rings spreading from the board and fading, a third of a period apart.
        for (int ring = 0; ring < 3; ++ring) {
            // A ring's cycle is 180 frames. At frame 0 the phases are 0, 1/3 and 2/3, so the
            // scales are 0.7, 1.2 and 1.7 and the alphas 110, 73 and 36.
            const float phase = static_cast<float>((frame + ring * 60) % 180) / 180.0f;
            behindBoard.add(
                ripple, boardCentre.x, boardCentre.y, 0.7f + 1.5f * phase,
                SDL_Color{theme.r, theme.g, theme.b, static_cast<Uint8>(110.0f * (1.0f - phase))});
        }
        struct Sparkle {
            SDL_FPoint at;
            SDL_Color color;
        };
        const std::array<Sparkle, 3> sparkles{Sparkle{{595.0f, 436.0f}, {235, 71, 108, 171}},
                                              Sparkle{{32.0f, 836.0f}, {89, 187, 233, 138}},
                                              Sparkle{{115.0f, 206.0f}, {160, 212, 104, 217}}};
        for (const Sparkle& star : sparkles) {
            behindBoard.add(sparkle, star.at.x, star.at.y, 1.1f, star.color);
        }
        boardLayer.add(boardPicture, boardCentre.x, boardCentre.y, 1.0f, white);
        // The bars across the row and the column of the last eleven merges, as many as the game
        // screen shows in its median frame.
        for (const int cell : kMergedCells) {
            // The bars are translucent and blended one by one, so a row or column with several
            // merges comes out stronger.
            plain.addBox(SDL_FRect{kBoardLeft, kBoardTop + static_cast<float>(cell / kSide) * kPitch,
                                   boardSide, kPitch},
                         SDL_Color{231, 85, 62, 20});
            plain.addBox(SDL_FRect{kBoardLeft + static_cast<float>(cell % kSide) * kPitch, kBoardTop, kPitch,
                                   boardSide},
                         SDL_Color{231, 85, 62, 20});
        }
        // Shares the untextured batch with the bars, so it costs no extra call; the pause button
        // and the score come in later layers and lie on top.
        plain.addBox(SDL_FRect{0.0f, 0.0f, static_cast<float>(kWidth), 140.0f}, theme);
        // Falls from 240 at frame 0 to 0 at frame 120 and rises again, so it fits the 8-bit alpha.
        const auto markGlow = static_cast<Uint8>(std::abs((frame % 240) - 120) * 2);
        for (const int cell : {0, 16, 24}) {
            const SDL_FPoint at = cellCentre(cell);
            marks.add(SDL_Rect{0, 0, mark.width, mark.height}, at.x, at.y, 0.7f,
                      SDL_Color{255, 255, 255, markGlow});
        }
        rimLayer.add(boardRim, boardCentre.x, boardCentre.y, 1.0f, SDL_Color{theme.r, theme.g, theme.b, 60});
        for (int n = 0; n < kSide * kSide; ++n) {
            const int level = board[static_cast<size_t>(n)];
            if (level == 0) {
                continue;
            }
            const SDL_FPoint at = cellCentre(n);
            onBoard.add(block, at.x, at.y, breath, white);
            // Blocks and numbers use different textures, so the number goes to the last layer and
            // is painted after all the blocks.
            numbers.add(digits.cells[static_cast<size_t>(level)], at.x, at.y, 1.0f, white);
        }
        for (size_t i = 0; i < characters.size(); ++i) {
            onBoard.add(characters[i], 90.0f + 133.0f * static_cast<float>(i), 355.0f, 0.55f, white);
        }
        onBoard.add(pause, 70.0f, 70.0f, 1.0f, white);
        // Three digits 40 apart from 280 put the middle one at 320, the centre of the screen.
        const char* score = "400";
        for (int i = 0; score[i] != '\0'; ++i) {
            numbers.add(digits.cells[static_cast<size_t>(score[i] - '0')],
                        280.0f + 40.0f * static_cast<float>(i), 70.0f, 1.5f, white);
        }
        quads = 0;
        for (Batch* layer : layers) {
            // Count first: submit clears the quads.
            quads += layer->quads();
            drawCalls += layer->submit(renderer) ? 1 : 0;
        }
        const SteadyClock::time_point end = SteadyClock::now();
        // Outside the measure, as in the game's headless run: the driver draws what was submitted.
        SDL_RenderFlush(renderer);
        // Waiting here keeps this frame's unfinished drawing from being charged to the next
        // frame's submission time.
        if (glFinish != nullptr) {
            glFinish();
        }
        if (firstFrameMs < 0.0) {
            firstFrameMs = milliseconds(end - processStart);
        }
        updates.push_back(milliseconds(updated - start));
        submissions.push_back(milliseconds(end - updated));
        // Runs after the frame's times are stored, so reading back and saving the picture does not
        // enter its samples.
        if (frame == 0 && shotPath != nullptr) {
            const engine::SurfacePtr shot = engine::readPixels(renderer);
            engine::savePng(shot.get(), shotPath);
        }
    }
    if (const std::optional<engine::ResidentMemory> resident = engine::residentMemoryNow()) {
        std::printf("floor: resident at the end: data %.1f MB, mapped files %.1f MB\n", resident->data,
                    resident->mappedFiles);
    }
    // bench-frame finds these figures by the words in front of them, such as "draw calls " and
    // "p99 ", so a change of wording has to be made there too. The call and quad counts are those
    // of the last frame.
    std::printf("floor: frames %d, draw calls %d, quads %d, submission median %.3f ms, p99 %.3f ms, "
                "update max %.3f ms, first frame %.0f ms, peak memory %.1f MB\n",
                frames, drawCalls, quads, percentile(submissions, 0.5), percentile(submissions, 0.99),
                *std::max_element(updates.begin(), updates.end()), firstFrameMs,
                engine::peakResidentMegabytes());
    // Textures go before the renderer that owns them, and the renderer before its window.
    for (Page& page : pages) {
        SDL_DestroyTexture(page.texture);
    }
    SDL_DestroyTexture(digits.texture);
    SDL_DestroyTexture(mark.texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
