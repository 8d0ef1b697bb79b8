// The font the screens name, "Yuanti.ttf", resolves to an installed font that draws every character
// our texts use: Simplified Chinese, Latin letters, digits and punctuation.
#include "engine/render/SystemFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <json/json.h>
#include <string>

namespace {

const std::filesystem::path kAssets = SIXFOLD_ASSET_DIR;

// Every character the texts can show: printable ASCII and the non-ASCII characters that the
// catalogue generator lists from both columns of texts.csv.
std::u32string shownCharacters() {
    std::u32string chars;
    for (char32_t ch = U'!'; ch <= U'~'; ++ch) {
        chars.push_back(ch);
    }
    std::ifstream in(std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "tools/catalogues/zh_charset.txt",
                     std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty());
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < bytes.size(); ++k) {
            ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        if (ch > U'~') {
            chars.push_back(ch);
        }
        i += length;
    }
    return chars;
}

Json::Value readAliases() {
    std::ifstream in(kAssets / "fonts" / "aliases.json");
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    return root;
}

TEST(FontAliases, YuantiResolvesToAnInstalledFontCoveringChineseAndLatin) {
    const Json::Value families = readAliases()["Yuanti.ttf"];
    ASSERT_TRUE(families.isArray());
    ASSERT_GE(families.size(), 1u);
    // The first choice comes from a package that scripts/install-deps.sh installs.
    EXPECT_TRUE(engine::findFontFamily(families[0].asString())) << families[0].asString();

    const std::u32string shown = shownCharacters();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    int usable = 0;
    for (const Json::Value& entry : families) {
        const std::optional<engine::FontFace> face = engine::findFontFamily(entry.asString());
        if (!face) {
            continue;
        }
        SCOPED_TRACE(face->path);
        TTF_Font* font = TTF_OpenFontIndex(face->path.c_str(), 38, face->faceIndex);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (char32_t ch : shown) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << "missing U+" << std::hex << static_cast<int>(ch);
        }
        TTF_CloseFont(font);
        ++usable;
    }
    TTF_Quit();
    EXPECT_GE(usable, 1);
}

} // namespace
