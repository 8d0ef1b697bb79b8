/*
 * Pins what GameHerlper answers for the theme kept in UserData: colours, music, frame names,
 * sounds and dialogue. A test stores a theme index through storeTheme and then asks the helper, so
 * the helper has to follow the stored value at the time of each call. The dialogue tests read from
 * the small texts.csv that the fixture writes, not from the shipped one. The last test covers a
 * flag that must not survive a relaunch.
 */
#include "game/core/theme/GameHerlper.h"

#include "game/progress/UserData.h"
#include "tests/data/GameTestEnvironment.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::GameTestEnvironment;

// GoogleTest builds a new fixture for each test, so each starts with its own environment and with
// no theme stored. The CN column is left empty on purpose of the checks: the texts the tests
// expect are those of the EN column.
class GameHerlperTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.writeAsset("texts.csv", "TID,CN,EN\r\n"
                                    "TID_MAIN_DAILOG_ORANGE_1,,Orange says hi\r\n"
                                    "TID_MAIN_DAILOG_PURPLE_2,,Purple two\r\n"
                                    "TID_SCORE_DAILOG_PURPLE_1,,Purple scores\r\n"
                                    "TID_TUTORIAL_TEXT_3,,Tap an empty cell\r\n");
    }
    // Asks for the instance on each call, so a test keeps no pointer to it across env.relaunch().
    GameHerlper& helper() { return *GameHerlper::getInstance(); }
    void storeTheme(int theme) { UserData::getInstance()->setThemesColor(theme); }

    GameTestEnvironment env;
};

// One stored index and the answers it must give. voicePrefix is the front part of two sound names;
// the check adds "1.mp3" and "2.mp3" to it.
struct ThemeRow {
    int theme;
    RgbColor themeColor;
    RgbColor buttonColor;
    const char* music;
    const char* idle;
    const char* start;
    const char* burst;
    const char* voicePrefix;
    const char* startSound;
};

TEST_F(GameHerlperTest, EveryThemeAnswersWithItsOwnPresentation) {
    const ThemeRow rows[] = {
        {1,
         {235, 71, 108},
         {207, 39, 80},
         "Music/BGM_Red.mp3",
         "MainRed_",
         "ShakeRed_",
         "CombieRed_",
         "Music/Red_Talk_",
         "Music/Red_Start.mp3"},
        {2,
         {249, 108, 81},
         {231, 85, 62},
         "Music/BGM_Orange.mp3",
         "MainOrange_",
         "ShakeOrange_",
         "CombieOrange_",
         "Music/Orange_Talk_",
         "Music/Orange_Start.mp3"},
        {3,
         {255, 206, 85},
         {246, 187, 67},
         "Music/BGM_Yellow.mp3",
         "MainYellow_",
         "ShakeYellow_",
         "CombieYellow_",
         "Music/Yellow_Talk_",
         "Music/Yellow_Start.mp3"},
        {4,
         {89, 187, 233},
         {49, 146, 192},
         "Music/BGM_Blue.mp3",
         "MainBlue_",
         "ShakeBlue_",
         "CombieBlue_",
         "Music/Blue_Talk_",
         "Music/Blue_Start.mp3"},
        {5,
         {190, 112, 174},
         {163, 72, 144},
         "Music/BGM_Purple.mp3",
         "MainPurple_",
         "ShakePurple_",
         "CombiePurple_",
         "Music/Purple_talk_",
         "Music/Purple_Start.mp3"},
        {6,
         {160, 212, 104},
         {140, 192, 81},
         "Music/BGM_Green.mp3",
         "MainGreen_",
         "ShakeGreen_",
         "CombieGreen_",
         "Music/Green_Talk_",
         "Music/Green_Start.mp3"},
    };
    // A stored index outside the six themes reads as the default theme, Orange.
    std::vector<ThemeRow> cases(std::begin(rows), std::end(rows));
    // Each of these takes a copy of rows[1], the row of theme 2, with just the index replaced, so
    // the loop below demands Orange's answers for it.
    for (const int outside : {0, 7, -1}) {
        ThemeRow orange = rows[1];
        orange.theme = outside;
        cases.push_back(orange);
    }
    for (const ThemeRow& row : cases) {
        storeTheme(row.theme);
        const std::string context = "theme " + std::to_string(row.theme);
        // An argument of 0 asks for the stored theme; any of 1 to 6 names the theme directly.
        EXPECT_EQ(helper().getUserThemesColor(0), row.themeColor) << context;
        EXPECT_EQ(helper().getButtonColor(0), row.buttonColor) << context;
        // The layout colour is the button colour of the stored theme with a fourth component of 0.
        const RgbaColor layout = helper().getLayoutColor();
        EXPECT_EQ(layout, (RgbaColor{row.buttonColor.r, row.buttonColor.g, row.buttonColor.b, 0})) << context;
        // The outside indexes are left out because an argument outside the range is a different
        // case from a stored one: a stored 7 gives Orange's colours, while an argument of 9 gives
        // the ones checked in AnExplicitThemeIgnoresTheStoredOne.
        if (row.theme >= 1 && row.theme <= 6) {
            EXPECT_EQ(helper().getUserThemesColor(row.theme), row.themeColor) << context;
            EXPECT_EQ(helper().getButtonColor(row.theme), row.buttonColor) << context;
        }
        EXPECT_EQ(helper().getThemesBgmName(), row.music) << context;
        EXPECT_EQ(helper().getStandByFrameName(), row.idle) << context;
        EXPECT_EQ(helper().getStartFrameName(), row.start) << context;
        EXPECT_EQ(helper().getBoomFrameName(), row.burst) << context;
        EXPECT_EQ(helper().getThemesStartEffetName(), row.startSound) << context;

        std::set<std::string> voices;
        // The name may differ from call to call, so the set gathers what forty calls give and must
        // end up with exactly the two clips. With even, independent draws, one of them would stay
        // unseen with a chance of 2 in 2^40.
        for (int draw = 0; draw < 40; ++draw) {
            voices.insert(helper().getThemesTalkEffetName());
        }
        if (std::string(row.voicePrefix) == "Music/") {
            EXPECT_EQ(voices, std::set<std::string>{"Music/"}) << context;
        } else {
            const std::string prefix = row.voicePrefix;
            EXPECT_EQ(voices, (std::set<std::string>{prefix + "1.mp3", prefix + "2.mp3"})) << context;
        }
    }
}

TEST_F(GameHerlperTest, AnExplicitThemeIgnoresTheStoredOne) {
    storeTheme(1);
    EXPECT_EQ(helper().getUserThemesColor(4), (RgbColor{89, 187, 233}));
    EXPECT_EQ(helper().getButtonColor(4), (RgbColor{49, 146, 192}));
    EXPECT_EQ(helper().getUserThemesColor(9), (RgbColor{235, 71, 108}));
    // The red component is 209 here, against 207 in the row of theme 1, so this answer is not
    // simply the button colour of theme 1, although the theme colour above does equal that row's.
    EXPECT_EQ(helper().getButtonColor(9), (RgbColor{209, 39, 80}));
}

TEST_F(GameHerlperTest, WithNoThemeStoredEveryLookupAnswersForOrange) {
    // Nothing has been stored at this point, so the 0 has no saved index to lead to.
    EXPECT_EQ(helper().getUserThemesColor(0), (RgbColor{249, 108, 81}));
    EXPECT_EQ(helper().getThemesBgmName(), "Music/BGM_Orange.mp3");
    EXPECT_EQ(helper().getThemesDialogue(1), "Orange says hi");
}

TEST_F(GameHerlperTest, DialogueFollowsTheThemeAndTheTutorialDoesNot) {
    storeTheme(5);
    EXPECT_EQ(helper().getThemesDialogue(2), "Purple two");
    EXPECT_EQ(helper().getScoreDialogue(1), "Purple scores");
    EXPECT_EQ(helper().getThemesDialogue(1), "") << "an id missing from the table";
    EXPECT_EQ(helper().getGuideStepText(3), "Tap an empty cell");
    // The table has no main dialogue 2 and no score dialogue for Orange, so both answers are empty
    // whether or not 8 counts as Orange. What shows is that Purple's rows are no longer used, and
    // that the tutorial text does not depend on the theme.
    storeTheme(8);
    EXPECT_EQ(helper().getThemesDialogue(2), "");
    EXPECT_EQ(helper().getScoreDialogue(1), "");
    EXPECT_EQ(helper().getGuideStepText(3), "Tap an empty cell");
}

TEST_F(GameHerlperTest, TheInGameFlagStartsClearAndIsNotSaved) {
    EXPECT_FALSE(helper().isInGame());
    helper().setInGame(true);
    EXPECT_TRUE(GameHerlper::getInstance()->isInGame());
    // The flag was set to true just before, so a false answer afterwards shows that the relaunch
    // dropped it.
    env.relaunch();
    EXPECT_FALSE(helper().isInGame());
}

} // namespace
