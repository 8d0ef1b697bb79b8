// The font the screens name, "Yuanti.ttf", resolves to an installed font that draws every kind of
// character our texts use: Simplified Chinese, Latin letters, digits and punctuation.
#include <SDL.h>
#include <SDL_ttf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <json/json.h>
#include <string>

namespace {

const std::filesystem::path kAssets = SIXFOLD_ASSET_DIR;

// A sample of what the texts show: menu words, a dialogue line, scores and signs.
const std::u32string kSample = U"开始游戏解锁新角色最高分排行榜成就恭喜获得体力视频分享继续暂停"
                               U"你好呀！今天也要加油哦～，。？"
                               U"Play again! Tap to start. +1 x3 0123456789 %:/()";

Json::Value readAliases() {
    std::ifstream in(kAssets / "fonts" / "aliases.json");
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    return root;
}

TEST(FontAliases, YuantiResolvesToAnInstalledFontCoveringChineseAndLatin) {
    const Json::Value paths = readAliases()["Yuanti.ttf"];
    ASSERT_TRUE(paths.isArray());
    ASSERT_GE(paths.size(), 1u);
    // The first choice comes from a package that scripts/install-deps.sh installs.
    EXPECT_TRUE(std::filesystem::exists(paths[0].asString())) << paths[0].asString();

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    int usable = 0;
    for (const Json::Value& entry : paths) {
        const std::string path = entry.asString();
        if (!std::filesystem::exists(path)) {
            continue;
        }
        SCOPED_TRACE(path);
        TTF_Font* font = TTF_OpenFont(path.c_str(), 38);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (char32_t ch : kSample) {
            if (ch != U' ') {
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch))
                    << "missing U+" << std::hex << static_cast<int>(ch);
            }
        }
        TTF_CloseFont(font);
        ++usable;
    }
    TTF_Quit();
    EXPECT_GE(usable, 1);
}

} // namespace
