/*
 * Looks up texts by id in a small table written before the manager is created, and checks the
 * column chosen, the escapes and the fallbacks. The language is asked for through a replaceable
 * provider, and relaunch() gives each language a manager that has not chosen yet.
 */
#include "game/data/TextMgr.h"

#include "tests/data/GameTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using testsupport::GameTestEnvironment;

// The doubled backslashes put a backslash and an n into the file; a lookup turns that pair into a
// line break and leaves other backslashes, such as \t, alone.
const char* const kTexts = "TID,CN,EN\r\n"
                           "TID_LINES,甲\\n乙,A\\nB\r\n"
                           "TID_OTHER,\\t,back\\slash \\\\n and \\\r\n"
                           "TID_TWICE,一,first\r\n"
                           "TID_TWICE,二,second\r\n"
                           "TID_SHORT\r\n";

class TextMgrTest : public ::testing::Test {
protected:
    void SetUp() override { env.writeAsset("texts.csv", kTexts); }
    GameTestEnvironment env;
};

TEST_F(TextMgrTest, LooksUpTheEnglishColumnByDefault) {
    struct Case {
        const char* id;
        const char* text;
    };
    for (const Case& c :
         {Case{"TID_LINES", "A\nB"}, Case{"TID_OTHER", "back\\slash \\\n and \\"}, Case{"TID_TWICE", "first"},
          Case{"TID_SHORT", ""}, Case{"TID_MISSING", ""}, Case{"tid_lines", ""}}) {
        EXPECT_EQ(TextMgr::VALUE(c.id), c.text) << c.id;
    }
    EXPECT_FALSE(TextMgr::getInstance()->isChinese());
}

TEST_F(TextMgrTest, TheDeviceLanguageChoosesTheColumnOnceForTheProcess) {
    struct Case {
        const char* language;
        const char* lines;
    };
    for (const Case& c : {Case{"zh", "甲\n乙"}, Case{"zh_CN", "甲\n乙"}, Case{"zh-Hant", "甲\n乙"},
                          Case{"en_US", "A\nB"}, Case{"fr", "A\nB"}, Case{"zhx", "A\nB"}, Case{"", "A\nB"}}) {
        std::string language = c.language;
        int asked = 0;
        // The relaunch must come first, because it also clears the language provider.
        env.relaunch();
        TextMgr::setLanguageProvider([&] {
            ++asked;
            return language;
        });
        EXPECT_EQ(TextMgr::VALUE("TID_LINES"), c.lines) << c.language;
        // The provider reads this variable by reference, so asking a second time would switch the
        // column to Chinese.
        language = "zh";
        EXPECT_EQ(TextMgr::VALUE("TID_LINES"), c.lines) << "still " << c.language;
        EXPECT_EQ(asked, 1);
    }
}

TEST_F(TextMgrTest, AMissingTableGivesEmptyTexts) {
    std::filesystem::remove(env.files().assetRoot() / "texts.csv");
    env.relaunch();
    EXPECT_EQ(TextMgr::VALUE("TID_LINES"), "");
}

} // namespace
