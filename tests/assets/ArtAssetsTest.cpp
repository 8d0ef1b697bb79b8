// The shipped pictures: every frame and file the game asks for is there, the atlases are well formed
// and the art manifest matches what was generated.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = SIXFOLD_ASSET_DIR;
const std::array<const char*, 2> kAtlases = {"res/animation/animation.plist",
                                             "res/animation/animation2.plist"};
constexpr int kMaxPageSide = 2048;
// Transparent pixels the packer leaves around every frame, and so at a cropped page's right and
// bottom edges.
constexpr int kPagePadding = 2;

// A rectangle in page pixels, with y growing downwards.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The size in `frame` is that of the upright picture, even when it lies rotated on the page. The
// source size is the picture before trimming. Everything stays zero if the entry could not be
// read.
struct AtlasFrame {
    Rect frame;
    int sourceW = 0, sourceH = 0;
    bool rotated = false;
};

// An atlas without frames is how readAtlas() reports a missing or unreadable list.
struct Atlas {
    std::map<std::string, AtlasFrame> frames;
    std::string texture;
    int width = 0, height = 0;
};

// Binary mode keeps PNG bytes unchanged. A file that cannot be opened gives an empty string, which
// the callers turn into an empty atlas, a {0, 0} size or an empty list.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between `open` and the next `close` after `from`; `from` moves past it.
std::string between(const std::string& text, const std::string& open, const std::string& close,
                    std::size_t& from) {
    // A missing `open` and a missing `close` both end with an empty result and `from` at npos.
    // Callers that loop must test `from`, because an empty text between two present marks is a
    // valid result.
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos) {
        from = std::string::npos;
        return {};
    }
    const std::size_t end = text.find(close, start + open.size());
    from = end == std::string::npos ? end : end + close.size();
    return end == std::string::npos ? std::string{}
                                    : text.substr(start + open.size(), end - start - open.size());
}

// "{{x,y},{w,h}}", "{w,h}": the integers in order.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::string digits;
    // The added comma ends the last number, which would otherwise be lost if the text stopped on a
    // digit. "{{2,3},{40,50}}" gives 2, 3, 40, 50.
    for (const char c : text + ",") {
        if ((c >= '0' && c <= '9') || c == '-') {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

// Just enough of the property list dialect the art tools write: frames, then metadata.
Atlas readAtlas(const fs::path& plist) {
    const std::string text = readFile(plist);
    Atlas atlas;
    const std::size_t metadata = text.find("<key>metadata</key>");
    std::size_t at = text.find("<key>frames</key>");
    // Both keys are needed, since the metadata key marks where the frames stop.
    if (at == std::string::npos || metadata == std::string::npos) {
        return atlas;
    }
    // One character further on, the search no longer matches the frames key itself, so the first
    // name found is that of the first frame.
    at += 1;
    while (true) {
        std::size_t next = at;
        const std::string name = between(text, "<key>", "</key>", next);
        // Ends the loop at the metadata key, or when no complete key is left. Without the position
        // check, keys inside the metadata would be taken for frames.
        if (next == std::string::npos || next > metadata || name == "metadata") {
            break;
        }
        // The first closing tag ends the entry, so a frame's dictionary must not contain another
        // one. If there is none, `at` becomes npos and the next search ends the loop.
        std::size_t end = text.find("</dict>", next);
        const std::string body = text.substr(next, end - next);
        std::size_t in = 0;
        AtlasFrame frame;
        // Each value is searched from the start of the entry, so the order of the keys inside it
        // does not matter.
        const std::vector<int> rect = numbers(between(body, "<key>frame</key><string>", "</string>", in));
        in = 0;
        const std::vector<int> source =
            numbers(between(body, "<key>sourceSize</key><string>", "</string>", in));
        frame.rotated = body.find("<key>rotated</key><true/>") != std::string::npos;
        // An entry with the wrong count of numbers is still stored, with zero sizes, so the page
        // test fails on it by name instead of missing it.
        if (rect.size() == 4 && source.size() == 2) {
            frame.frame = {rect[0], rect[1], rect[2], rect[3]};
            frame.sourceW = source[0];
            frame.sourceH = source[1];
        }
        atlas.frames[name] = frame;
        at = end;
    }
    // Starting at the metadata keeps these two searches clear of the frame entries. `in` is set
    // back in between, so the texture name and the size may come in either order.
    std::size_t in = metadata;
    atlas.texture = between(text, "<key>textureFileName</key><string>", "</string>", in);
    in = metadata;
    const std::vector<int> size = numbers(between(text, "<key>size</key><string>", "</string>", in));
    if (size.size() == 2) {
        atlas.width = size[0];
        atlas.height = size[1];
    }
    return atlas;
}

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::pair<int, int> pngSize(const fs::path& file) {
    // 24 bytes reach just far enough: an 8-byte signature, the 4-byte chunk length, "IHDR" at 12,
    // the width at 16 and the height at 20.
    const std::string head = readFile(file).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0 || head.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // PNG stores numbers with the highest byte first, so the bytes 0, 0, 8, 0 give 2048.
            // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the
            // higher bits.
            v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        }
        return static_cast<int>(v);
    };
    return {word(16), word(20)};
}

std::map<std::string, AtlasFrame> allFrames() {
    std::map<std::string, AtlasFrame> frames;
    for (const char* plist : kAtlases) {
        // The loop runs over a member of the returned Atlas, which keeps that temporary alive
        // until the loop ends.
        for (const auto& [name, frame] : readAtlas(kAssets / plist).frames) {
            // A name present in both atlases keeps the later entry. The page test catches such
            // duplicates with its own set.
            frames[name] = frame;
        }
    }
    return frames;
}

// The frame names the game's code asks for, every numbered family expanded.
std::vector<std::string> framesTheGameUses() {
    std::vector<std::string> names = {
        "title_en.png",      "heart_02.png",      "selected_2.png",     "link_3.png",   "link_4.png",
        "main_music_01.png", "main_music_02.png", "loading_bar_00.png", "one.png",      "two.png",
        "three.png",         "cj_hp_01.png",      "cj_hp_03.png",       "cj_hp_05.png", "cj_hp_07.png"};
    const std::array<const char*, 6> themes = {"Red", "Orange", "Yellow", "Blue", "Purple", "Green"};
    // These loops must follow the numbering in the game's code. With the fixed names they give 15
    // + 18 + 5 + 6 * 43 = 296 names.
    for (int n = 1; n <= 6; ++n) {
        names.push_back("color_0" + std::to_string(n) + ".png");
        names.push_back("character_" + std::to_string(n) + ".png");
        names.push_back("cj_0" + std::to_string(n) + ".png");
    }
    for (int n = 1; n <= 5; ++n) {
        names.push_back("baozha" + std::to_string(n) + ".png");
    }
    for (const char* theme : themes) {
        for (int k = 0; k <= 13; ++k) {
            names.push_back(std::string("Main") + theme + "_" + std::to_string(k) + ".png");
            names.push_back(std::string("Shake") + theme + "_" + std::to_string(k) + ".png");
        }
        // This family runs one number further than the two above: 0 to 14, so 15 frames instead of
        // 14.
        for (int k = 0; k <= 14; ++k) {
            names.push_back(std::string("Combie") + theme + "_" + std::to_string(k) + ".png");
        }
    }
    return names;
}

// Manifest lines look like {"name": "x.png", ...} or {"path": "res/x.png", ...}.
std::vector<std::string> manifestValues(const std::string& key) {
    // The manifest lies beside the asset directory. parent_path() steps up to there only if the
    // configured path has no trailing slash.
    const std::string text = readFile(kAssets.parent_path() / "tools" / "art" / "manifest.json");
    std::vector<std::string> values;
    std::size_t at = 0;
    while (true) {
        // The match is on plain text: the key must come first in its object, with exactly one
        // space after the colon. `at` moves past each value, so the next round finds the next
        // entry.
        const std::string value = between(text, "{\"" + key + "\": \"", "\"", at);
        if (at == std::string::npos) {
            break;
        }
        values.push_back(value);
    }
    return values;
}

TEST(ArtAssets, EveryFrameTheGameAsksForIsInAnAtlas) {
    const auto frames = allFrames();
    // Stops here if no atlas could be read, instead of reporting every single name as missing.
    ASSERT_FALSE(frames.empty());
    for (const std::string& name : framesTheGameUses()) {
        EXPECT_TRUE(frames.contains(name)) << name;
    }
}

TEST(ArtAssets, EveryLoosePictureIsAPng) {
    const std::vector<std::string> paths = {"res/common/logo.png",
                                            "res/common/black_box.png",
                                            "res/common/failure.png",
                                            "res/common/loading_bar_00.png",
                                            "res/tuowei.png",
                                            "res/touchAnima/click_1.png",
                                            "res/touchAnima/click_2.png",
                                            "res/touchAnima/elasticity.png",
                                            "res/note_B1.png",
                                            "ParticleEffect/dian1.png",
                                            "ParticleEffect/dian2.png",
                                            "ParticleEffect/dian3.png",
                                            "ParticleEffect/dian4.png",
                                            "res/animation/animation.png",
                                            "res/animation/animation2.png"};
    for (const std::string& path : paths) {
        // A missing file and a file that is not a PNG both give 0 x 0, so these two checks cover
        // both.
        const auto [w, h] = pngSize(kAssets / path);
        EXPECT_GT(w, 0) << path;
        EXPECT_GT(h, 0) << path;
    }
    // the snow emitters cut squares of 33, 30, 27 and 20 px from the dots
    const std::array<int, 4> cuts = {33, 30, 27, 20};
    for (int n = 1; n <= 4; ++n) {
        const auto [w, h] = pngSize(kAssets / ("ParticleEffect/dian" + std::to_string(n) + ".png"));
        // The pictures are numbered from 1 and the cuts from 0: dian1 needs at least 33 px each
        // way, dian4 at least 20.
        EXPECT_GE(w, cuts[n - 1]) << n;
        EXPECT_GE(h, cuts[n - 1]) << n;
    }
}

TEST(ArtAssets, AtlasPagesHoldTheirFramesWithoutOverlap) {
    // Shared by both atlases, so a name used in each of them is caught.
    std::set<std::string> seen;
    for (const char* plist : kAtlases) {
        const Atlas atlas = readAtlas(kAssets / plist);
        ASSERT_FALSE(atlas.frames.empty()) << plist;
        // The texture name is relative to the directory of its list. The size in the real
        // picture's header must agree with the size the list states.
        const auto [pageW, pageH] = pngSize((kAssets / plist).parent_path() / atlas.texture);
        EXPECT_EQ(pageW, atlas.width) << plist;
        EXPECT_EQ(pageH, atlas.height) << plist;
        EXPECT_LE(pageW, kMaxPageSide) << plist;
        EXPECT_LE(pageH, kMaxPageSide) << plist;
        std::vector<std::pair<std::string, Rect>> placed;
        int right = 0;
        int bottom = 0;
        for (const auto& [name, frame] : atlas.frames) {
            EXPECT_TRUE(seen.insert(name).second) << name << " is in two atlases";
            Rect area = frame.frame;
            // A rotated frame takes up its height across the page and its width down it: a 40 x 60
            // picture covers 60 x 40. The bounds and overlap checks need this page area.
            if (frame.rotated) {
                std::swap(area.w, area.h);
            }
            EXPECT_GT(area.w, 0) << name;
            EXPECT_GT(area.h, 0) << name;
            EXPECT_GE(area.x, 0) << name;
            EXPECT_GE(area.y, 0) << name;
            EXPECT_LE(area.x + area.w, pageW) << name;
            EXPECT_LE(area.y + area.h, pageH) << name;
            // Compared without the swap, since both sizes describe the upright picture. Trimming
            // can only make a frame smaller than its source.
            EXPECT_LE(frame.frame.w, frame.sourceW) << name;
            EXPECT_LE(frame.frame.h, frame.sourceH) << name;
            placed.emplace_back(name, area);
            right = std::max(right, area.x + area.w);
            bottom = std::max(bottom, area.y + area.h);
        }
        // Cropped to its content: no empty band a texture would hold for nothing.
        EXPECT_EQ(right + kPagePadding, pageW) << plist;
        EXPECT_EQ(bottom + kPagePadding, pageH) << plist;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Starting at i + 1 checks each pair once and never a frame against itself.
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const Rect& a = placed[i].second;
                const Rect& b = placed[j].second;
                // Two areas are apart if one ends before the other begins on either axis. Touching
                // edges count as apart: x = 0 with w = 10 is clear of x = 10.
                const bool apart =
                    a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << placed[i].first << " overlaps " << placed[j].first;
            }
        }
    }
}

TEST(ArtAssets, ManifestListsExactlyWhatWasGenerated) {
    const auto frames = allFrames();
    const std::vector<std::string> listed = manifestValues("name");
    ASSERT_FALSE(listed.empty());
    const std::set<std::string> listedSet(listed.begin(), listed.end());
    // Checked in both directions: this loop finds pictures the manifest lacks, the next one finds
    // entries no atlas holds.
    for (const auto& [name, frame] : frames) {
        EXPECT_TRUE(listedSet.contains(name)) << name << " is missing from the manifest";
    }
    for (const std::string& name : listed) {
        EXPECT_TRUE(frames.contains(name)) << name << " is in the manifest but in no atlas";
    }
    const std::vector<std::string> files = manifestValues("path");
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        // Paths in the manifest are relative to the asset directory, and a width of 0 means the
        // file is missing or not a PNG.
        EXPECT_GT(pngSize(kAssets / path).first, 0) << path;
    }
}

} // namespace
