// Pictures read and uploaded a band of rows at a time: every kind of PNG (and other files) gives the
// pixels SDL_image would, atlas frames on a page built from bands show the right rows, pages asked
// for together are finished in order, and a damaged file is refused, logged once, without a crash.
#include "engine/render/GraphicsContext.h"
#include "engine/render/ImageStripReader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/render/RenderFixture.h"

#include <SDL_image.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <png.h>
#include <string>
#include <vector>

namespace {

// A colour for every pixel that differs from its neighbours, so a shifted or misplaced row shows.
SDL_Color patternAt(int x, int y) {
    // The casts keep the low eight bits, so red wraps at 256 while alpha stays between 128 and
    // 255. Pixel (0, 0) is (0, 0, 0, 255) and pixel (2, 1) is (15, 3, 3, 252).
    return SDL_Color{static_cast<Uint8>(x * 7 + y), static_cast<Uint8>(y * 3), static_cast<Uint8>(x ^ y),
                     static_cast<Uint8>(255 - (x + y) % 128)};
}

// Full alpha is for pictures compared after being drawn: a translucent pixel would be blended with
// what lies behind it and no longer show its own colour.
SDL_Color opaquePatternAt(int x, int y) {
    SDL_Color c = patternAt(x, y);
    c.a = 255;
    return c;
}

// `what` serves both as the file's name and as the trace label; the other three go to png_set_IHDR
// unchanged.
struct PngKind {
    const char* what;
    int colorType;
    int bitDepth;
    int interlace;
};

// Writes the pattern with libpng in the kind asked (palette kinds use a 16-entry grey palette with
// transparency), so every path of the reader gets a file of its own.
bool writePng(const std::filesystem::path& path, int width, int height, const PngKind& kind) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // With no error callbacks given, libpng falls back on its own handler, which jumps to the
    // setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below comes back here a second time with a non-zero value, so
    // this one block releases both structs and the file for all of them. It has to be set before
    // the first call that can report an error that way.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType, kind.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency are chunks that stand before the pixel data, so both must be set
    // before png_write_info.
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i) {
            // Entry 0 is (0, 0, 255) with alpha 255 and entry 15 is (240, 120, 15) with alpha 105,
            // so both the colour lookup and the transparency lookup matter in the comparison.
            palette[i] = png_color{static_cast<png_byte>(i * 16), static_cast<png_byte>(i * 8),
                                   static_cast<png_byte>(255 - i * 16)};
            alpha[i] = static_cast<png_byte>(255 - i * 10);
        }
        png_set_PLTE(png, info, palette, 16);
        png_set_tRNS(png, info, alpha, 16, nullptr);
    }
    png_write_info(png, info);
    // Gives 7 for Adam7 and 1 otherwise. Every pass is handed all the rows in full, and libpng
    // picks out the pixels that belong to it, which is why the loop below repeats the whole
    // picture.
    const int passes = png_set_interlace_handling(png);
    const int channels = kind.colorType == PNG_COLOR_TYPE_RGBA         ? 4
                         : kind.colorType == PNG_COLOR_TYPE_RGB        ? 3
                         : kind.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
    // The row buffer counts bytes, not samples: 13 pixels of 16-bit RGBA need 13 * 4 * 2 = 104.
    const int bytesPerSample = kind.bitDepth == 16 ? 2 : 1;
    std::vector<png_byte> row(static_cast<size_t>(width * channels * bytesPerSample));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const SDL_Color c = patternAt(x, y);
                const png_byte samples[4] = {c.r, c.g, c.b, c.a};
                for (int channel = 0; channel < channels; ++channel) {
                    // The remainder keeps a palette index inside the 16 entries: red 22 at (3, 1)
                    // becomes index 6. In grey with alpha the second channel has to be alpha,
                    // while samples[1] would be green; the grey itself is the red value.
                    const png_byte value = kind.colorType == PNG_COLOR_TYPE_PALETTE ? (c.r % 16)
                                           : channels <= 2 && channel == 1          ? c.a
                                                                                    : samples[channel];
                    for (int b = 0; b < bytesPerSample; ++b) {
                        // A 16-bit sample gets the same byte twice, so 0x12 is stored as 0x1212.
                        // That is the exact 16-bit equal of the 8-bit value, and byte order makes
                        // no difference.
                        row[static_cast<size_t>((x * channels + channel) * bytesPerSample + b)] = value;
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so a failing close counts as a failed
    // write.
    return std::fclose(file) == 0;
}

class TextureBands : public rendertest::LoggedRenderTest {
protected:
    engine::TextureCache& textures() { return engine::GraphicsContext::current().textures(); }
    // Steps frames until `finished` or a few seconds pass (decoding runs on a worker).
    void stepUntil(const std::function<bool()>& finished) {
        for (int frame = 0; frame < 2000 && !finished(); ++frame) {
            director.step(0.0f);
            SDL_Delay(1);
        }
    }
    // A page whose rows are red, then green, then blue, each band of rows wider than a decoding band,
    // with one frame inside each colour and one across the first seam.
    void writeStripedAtlas(const std::string& name) {
        // Red covers rows 0 to seam - 1, green the next `seam` rows, and blue the remaining seam +
        // 40.
        const int seam = engine::TextureCache::kBandRows;
        writePicture("res/" + name + ".png", 32, kStripedHeight, [seam](int, int y) {
            return y < seam       ? SDL_Color{255, 0, 0, 255}
                   : y < 2 * seam ? SDL_Color{0, 255, 0, 255}
                                  : SDL_Color{0, 0, 255, 255};
        });
        // Builds the plist entry of one unrotated frame, 16 wide at the left edge, starting at row
        // `y` of the page. The page's name is part of each frame name, so several atlases can sit
        // in one frame cache without clashing.
        const auto entry = [](const std::string& frame, int y, int height) {
            return "<key>" + frame + "</key><dict><key>frame</key><string>{{0," + std::to_string(y) +
                   "},{16," + std::to_string(height) + "}}</string><key>offset</key><string>{0,0}</string>" +
                   "<key>rotated</key><false/></dict>";
        };
        // The seam frame takes the last 8 red rows and the first 8 green ones. The bottom frame
        // starts 20 rows above the end of the page and stops 4 rows short of it, within the 40
        // rows that follow the third full band.
        testsupport::writeFile(assets / ("res/" + name + ".plist"),
                               "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                                   entry(name + "-top.png", 4, 16) + entry(name + "-seam.png", seam - 8, 16) +
                                   entry(name + "-bottom.png", kStripedHeight - 20, 16) +
                                   "</dict><key>metadata</key><dict><key>textureFileName</key><string>" +
                                   name + ".png</string></dict></dict></plist>");
    }
    // Draws a frame 16 x 16 at (100, 100) scaled four times; the colours of its upper and lower half.
    std::pair<SDL_Color, SDL_Color> halvesOf(const std::string& frameName) {
        // The previous sprite must go first, or it would still lie on the same spot. An unknown
        // frame name gives two all-zero colours instead of a failure here.
        scene->removeAllChildren();
        auto sprite = engine::Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) {
            return {};
        }
        sprite->setScale(4.0f);
        sprite->setPosition(100.0f, 100.0f);
        scene->addChild(sprite);
        const auto frame = renderFrame();
        // World y grows upwards, so 115 is the upper half. At scale four, 15 units from the centre
        // is 3.75 picture rows, far enough from a seam in the middle that smoothing there does not
        // tint the samples.
        return {at(frame, 100.0f, 115.0f), at(frame, 100.0f, 85.0f)};
    }

    // Draws a whole page pixel for pixel and counts the pixels that are not `picture`'s.
    int pixelsUnlike(const engine::TexturePtr& page, const std::function<SDL_Color(int, int)>& picture) {
        // Answers -1 when no sprite can be made, so a comparison with 0 fails then too. Alpha is
        // left out, since the drawn frame holds blended colours.
        scene->removeAllChildren();
        auto sprite = engine::Sprite::createWithTexture(page);
        if (!sprite) {
            return -1;
        }
        // Hangs the picture by its top left corner from the top left of the frame, so that page
        // pixel (x, y) lands on frame pixel (x, y). The page has to fit the frame at scale one.
        sprite->setAnchorPoint(engine::Vec2{0.0f, 1.0f});
        sprite->setPosition(0.0f, 1136.0f);
        scene->addChild(sprite);
        const auto frame = renderFrame();
        int unlike = 0;
        for (int y = 0; y < page->height(); ++y) {
            for (int x = 0; x < page->width(); ++x) {
                const SDL_Color got = engine::pixelAt(frame.get(), x, y);
                const SDL_Color want = picture(x, y);
                // The whole condition adds 1 at most, so a pixel wrong in three channels still
                // counts once.
                unlike += got.r != want.r || got.g != want.g || got.b != want.b;
            }
        }
        return unlike;
    }

    // The 40 extra rows make the page go on past its third full band.
    static constexpr int kStripedHeight = 3 * engine::TextureCache::kBandRows + 40;
};

// Each file is read twice, whole by loadRgba and in bands by ImageStripReader, and the two results
// are compared pixel by pixel. A height of 29 is not a multiple of the 5 rows asked for, so the
// end of the picture falls inside a request.
TEST_F(TextureBands, EveryKindOfPictureReadsByBandsAsSdlImageReadsItWhole) {
    const PngKind kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE},
        {"16-bit RGBA", PNG_COLOR_TYPE_RGBA, 16, PNG_INTERLACE_NONE},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE},
        {"interlaced RGBA", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7},
    };
    constexpr int kWidth = 13;
    constexpr int kHeight = 29;
    std::vector<std::pair<std::string, std::filesystem::path>> pictures;
    for (const PngKind& kind : kinds) {
        const auto path = assets / (std::string(kind.what) + ".png");
        ASSERT_TRUE(writePng(path, kWidth, kHeight, kind)) << kind.what;
        pictures.emplace_back(kind.what, path);
    }
    // The BMP is made from a loaded PNG of the same pattern, to bring in a format that libpng
    // cannot read.
    writePicture("source.png", kWidth, kHeight, patternAt);
    engine::SurfacePtr source = engine::loadRgba((assets / "source.png").string());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(SDL_SaveBMP(source.get(), (assets / "picture.bmp").c_str()), 0);
    pictures.emplace_back("BMP", assets / "picture.bmp");

    for (const auto& [what, path] : pictures) {
        SCOPED_TRACE(what);
        const engine::SurfacePtr whole = engine::loadRgba(path.string());
        ASSERT_NE(whole, nullptr) << IMG_GetError();
        const auto reader = engine::ImageStripReader::open(path.string());
        ASSERT_NE(reader, nullptr) << SDL_GetError();
        EXPECT_EQ(reader->width(), kWidth);
        EXPECT_EQ(reader->height(), kHeight);
        int differing = 0;
        while (!reader->finished()) {
            // Must be taken before next(), which moves the reader on; it tells where the band's
            // first row lies in the whole picture.
            const int top = reader->nextRow();
            const engine::SurfacePtr band = reader->next(5);
            ASSERT_NE(band, nullptr) << SDL_GetError();
            ASSERT_EQ(band->w, kWidth);
            ASSERT_LE(top + band->h, kHeight);
            for (int y = 0; y < band->h; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const SDL_Color got = engine::pixelAt(band.get(), x, y);
                    const SDL_Color want = engine::pixelAt(whole.get(), x, top + y);
                    // Alpha is compared here as well, since both surfaces are read straight from
                    // the file and nothing has been blended.
                    differing += got.r != want.r || got.g != want.g || got.b != want.b || got.a != want.a;
                }
            }
        }
        // A drained reader stands at the row after the last one and hands out null, not an empty
        // band.
        EXPECT_EQ(reader->nextRow(), kHeight);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(reader->next(5), nullptr);
    }
}

TEST_F(TextureBands, FramesOfAPageBuiltFromBandsShowTheirOwnRows) {
    for (const char* page : {"now", "first", "second"}) {
        writeStripedAtlas(page);
    }
    const SDL_Color red{255, 0, 0, 255};
    const SDL_Color green{0, 255, 0, 255};
    const SDL_Color blue{0, 0, 255, 255};
    engine::SpriteFrameCache& frames = engine::GraphicsContext::current().spriteFrames();

    // This atlas is loaded on the spot, the other two through the worker, and all three must then
    // show the same colours.
    ASSERT_EQ(frames.addSpriteFramesWithFile("res/now.plist"), 3);
    // Two pages asked for together: each completes whole, in the order asked.
    std::vector<std::string> finished;
    for (const char* name : {"first", "second"}) {
        // `name` is captured by value because the callback runs after the loop has moved on. A
        // page that is null or of the wrong height adds nothing, so the wait runs out and the
        // comparison below fails.
        textures().addImageAsync(std::string("res/") + name + ".png",
                                 [&finished, name](const engine::TexturePtr& page) {
                                     if (page && page->height() == kStripedHeight) {
                                         finished.emplace_back(name);
                                     }
                                 });
    }
    stepUntil([&finished] { return finished.size() == 2; });
    ASSERT_EQ(finished, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(frames.addSpriteFramesWithFile("res/first.plist"), 3);
    ASSERT_EQ(frames.addSpriteFramesWithFile("res/second.plist"), 3);

    for (const char* page : {"now", "first", "second"}) {
        SCOPED_TRACE(page);
        const std::string name(page);
        auto [topUpper, topLower] = halvesOf(name + "-top.png");
        EXPECT_TRUE(rendertest::near(topUpper, red));
        EXPECT_TRUE(rendertest::near(topLower, red));
        // The frame across the seam is the strictest one: a band uploaded even a few rows off
        // would change the colour of one half.
        auto [seamUpper, seamLower] = halvesOf(name + "-seam.png");
        EXPECT_TRUE(rendertest::near(seamUpper, red));
        EXPECT_TRUE(rendertest::near(seamLower, green));
        auto [bottomUpper, bottomLower] = halvesOf(name + "-bottom.png");
        EXPECT_TRUE(rendertest::near(bottomUpper, blue));
        EXPECT_TRUE(rendertest::near(bottomLower, blue));
    }
}

// The two loading paths get separate files with equal contents, so the second result cannot come
// from the cache entry of the first.
TEST_F(TextureBands, APageBuiltFromBandsDrawsItsPictureExactly) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 2 * engine::TextureCache::kBandRows + 57;
    writePicture("res/sync.png", kWidth, kHeight, opaquePatternAt);
    writePicture("res/async.png", kWidth, kHeight, opaquePatternAt);
    engine::TexturePtr async;
    textures().addImageAsync("res/async.png", [&async](const engine::TexturePtr& page) { async = page; });
    // A failed load leaves `async` null, so this waits its full 2000 frames before the assertion
    // reports it.
    stepUntil([&async] { return async != nullptr; });
    ASSERT_NE(async, nullptr);
    EXPECT_EQ(pixelsUnlike(async, opaquePatternAt), 0);
    const engine::TexturePtr sync = textures().addImage("res/sync.png");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(pixelsUnlike(sync, opaquePatternAt), 0);
}

TEST_F(TextureBands, ADamagedPictureIsRefusedAndLoggedOnce) {
    writePicture("res/whole.png", 64, 3 * engine::TextureCache::kBandRows, patternAt);
    // Reads the good file as raw bytes, so that it can be cut at chosen lengths.
    std::ifstream in(assets / "res/whole.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* what;
        std::string contents;
    };
    // Twenty bytes hold the 8-byte PNG signature, the length and type of the first chunk and just
    // the picture's width, so the header breaks off before the height.
    const Case cases[] = {
        {"cut in its pixel data", bytes.substr(0, bytes.size() / 2)},
        {"cut in its header", bytes.substr(0, 20)},
        {"not a picture", "neither PNG nor anything else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases must not count towards this one's log lines.
        log.clear();
        const std::string name = std::string("res/") + c.what + ".png";
        testsupport::writeFile(assets / name, c.contents);
        // Two direct requests and one asynchronous request follow, and together they may log only
        // one line.
        EXPECT_EQ(textures().addImage(name), nullptr);
        EXPECT_EQ(textures().addImage(name), nullptr);
        // `done` tells a callback that ran with a null texture from one that never ran; `loaded`
        // is null in both cases.
        bool done = false;
        engine::TexturePtr loaded;
        textures().addImageAsync(name, [&](const engine::TexturePtr& texture) {
            done = true;
            loaded = texture;
        });
        stepUntil([&done] { return done; });
        EXPECT_TRUE(done);
        EXPECT_EQ(loaded, nullptr);
        // The case's label is part of the file name, so a log line naming the file is found by it.
        EXPECT_EQ(linesWith(c.what), 1u);
    }
    // The cache still loads whole pictures afterwards.
    EXPECT_NE(textures().addImage("res/whole.png"), nullptr);
}

} // namespace
