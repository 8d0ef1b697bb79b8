/*
 * Checks the shipped catalogues and ads.json as data: how rows fit together, how one table fits
 * another, and how both fit numbers the game relies on. Row 0 of a Csv is its header, so loops
 * over records start at 1 and size() is one more than the number of records. The tests share only
 * constants and helpers and can run in any order. The first one alone looks at parse errors and at
 * the list of columns, so when several fail, its messages are the ones to read first.
 */
#include "tests/catalogues/FormatCheck.h"
#include "tests/catalogues/ShippedAssets.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <json/json.h>
#include <map>
#include <set>
#include <sstream>

namespace {

using catalogues::checkFormat;
using catalogues::leadingInt;
using catalogues::loadCatalogue;
using catalogues::readAsset;

// Unlock types of the themes catalogue.
constexpr int kFree = 1;
constexpr int kShare = 2;
constexpr int kFromStart = 3;
constexpr int kVideos = 4;
constexpr int kAchievement = 5;
constexpr int kLottery = 6;
constexpr int kFollow = 7;
// The theme every new player has, and the one the fiftieth character tap unlocks.
constexpr int kDefaultTheme = 2;
constexpr int kLotteryTheme = 6;
// Reward kinds of the achievements catalogue.
constexpr int kLives = 1;
constexpr int kLivesCap = 2;
constexpr int kTheme = 3;
// Unlike the three values above, this one is compared with the achievement's Type column, not with
// RewardType.
constexpr int kThemesKind = 6;

int intAt(const Csv& table, std::size_t row, std::string_view column) {
    return leadingInt(table[row][column]);
}

TEST(Catalogues, EachParsesWithTheColumnsItsReaderReads) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> catalogues = {
        {"texts.csv", {"TID", "CN", "EN"}},
        {"sound.csv", {"ID", "IsMusic", "Interval"}},
        {"textures.csv", {"ID", "Type", "Format"}},
        {"player.csv", {"ID", "UnlcokType", "WatchedVideos", "SongID", "Score", "ShopTID"}},
        {"Achievement.csv",
         {"ID", "GoalNumber", "Text_CN", "Text_EN", "Title_CN", "Title_EN", "Level", "Type", "Max",
          "RewardType", "RewardNumber", "MaxNumber"}},
        {"channel.csv", {"ID", "Name", "AdParameter", "KTControlKey"}},
        {"csv/lb.csv", {"ID", "KTID", "NameTID"}},
    };
    for (const auto& [name, columns] : catalogues) {
        SCOPED_TRACE(name);
        const auto text = readAsset(name);
        // An ASSERT leaves the whole test, so a catalogue that is not shipped or does not parse
        // also keeps those after it in the list from being checked.
        ASSERT_TRUE(text.has_value()) << "not shipped";
        // The reader silently drops a last record closed by a CR alone; the script writes CR LF.
        EXPECT_TRUE(text->ends_with("\r\n"));
        const Csv table = loadCatalogue(name);
        ASSERT_EQ(table.errorText(), "");
        for (const auto& column : columns) {
            EXPECT_NE(std::find(table.header().begin(), table.header().end(), column), table.header().end())
                << "no column " << column;
        }
        EXPECT_GE(table.size(), 2u) << "no records";
        for (std::size_t r = 1; r < table.size(); ++r) {
            const auto& values = table[r].values();
            EXPECT_EQ(values.size(), table.header().size()) << "record " << r << " is not complete";
            for (const auto& field : values) {
                // A line break inside a text is written as backslash, n; a real one is a slip.
                EXPECT_EQ(field.find_first_of("\r\n"), std::string::npos) << "record " << r;
            }
        }
    }
}

// The unlocked-themes count starts at 1 for the default theme and grows by one at each unlock step;
// the themes achievement asks for all of them, so exactly the default theme may be free and every
// other theme needs a rule that runs the step.
TEST(Themes, EveryThemeButTheDefaultHasAnUnlockRuleThatCanRun) {
    const Csv themes = loadCatalogue("player.csv");
    ASSERT_EQ(themes.size(), 7u) << "six themes after the header";
    std::multiset<int> types;
    for (std::size_t r = 1; r < themes.size(); ++r) {
        const int id = intAt(themes, r, "ID");
        const int type = intAt(themes, r, "UnlcokType");
        SCOPED_TRACE("theme " + std::to_string(id));
        EXPECT_EQ(id, static_cast<int>(r)) << "screens walk the themes by index from 1";
        types.insert(type);
        const bool free = type == kFree || type == kFromStart;
        // Comparing two booleans checks both directions: it fails when theme 2 is not free and
        // also when another theme is.
        EXPECT_EQ(free, id == kDefaultTheme);
        EXPECT_NE(type, kFollow) << "no operation unlocks a follow theme";
        EXPECT_EQ(type == kLottery, id == kLotteryTheme) << "the lottery always unlocks theme 6";
        if (type == kVideos) {
            EXPECT_GE(intAt(themes, r, "WatchedVideos"), 1) << "the counter passes 0 at the first video";
        }
    }
    // Theme 6 is the one lottery theme, so themes 1, 3, 4 and 5 have to cover the other three
    // types between them.
    for (const int type : {kShare, kVideos, kAchievement, kLottery}) {
        EXPECT_TRUE(types.contains(type)) << "no theme of unlock type " << type;
    }
}

// One row of the achievements catalogue. `kind` names the chain the row belongs to, `level` its
// place in that chain from 1, and `count` the number of levels in the whole chain. For a theme
// reward, `rewardNumber` is the theme's id.
struct Level {
    int id, kind, level, count, goal, rewardKind, rewardNumber;
};

std::vector<Level> achievementLevels(const Csv& table) {
    std::vector<Level> levels;
    for (std::size_t r = 1; r < table.size(); ++r) {
        // The values are matched to the fields of Level by position, and all of them are int, so a
        // change of order in either place would still compile and mix up the columns. `count`
        // comes from "Max"; "MaxNumber" is a different column that holds text for the screen.
        levels.push_back({intAt(table, r, "ID"), intAt(table, r, "Type"), intAt(table, r, "Level"),
                          intAt(table, r, "Max"), intAt(table, r, "GoalNumber"),
                          intAt(table, r, "RewardType"), intAt(table, r, "RewardNumber")});
    }
    return levels;
}

// Rows are grouped by kind in file order, and each chain is then checked by index. Chains may be
// interleaved in the file, but within one chain the rows have to stand in rising order: a chain of
// three needs levels 1, 2, 3, a count of 3 in each row, and goals that grow, such as 10, 20, 50.
TEST(Achievements, SixChainsRiseLevelByLevelWithoutGaps) {
    const auto levels = achievementLevels(loadCatalogue("Achievement.csv"));
    std::map<int, std::vector<Level>> chains;
    std::set<int> ids;
    for (const auto& level : levels) {
        EXPECT_TRUE(ids.insert(level.id).second) << "id " << level.id << " repeats";
        chains[level.kind].push_back(level);
    }
    ASSERT_EQ(chains.size(), 6u);
    // The keys are distinct and sorted, so six of them with 1 first and 6 last can only be 1 to 6.
    EXPECT_EQ(chains.begin()->first, 1);
    EXPECT_EQ(chains.rbegin()->first, 6);
    for (const auto& [kind, chain] : chains) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].level, static_cast<int>(i) + 1);
            EXPECT_EQ(chain[i].count, static_cast<int>(chain.size()));
            // The first goal is compared with 0, so it has to be positive; each later goal has to
            // be above the one before it, and equal goals fail.
            EXPECT_GT(chain[i].goal, i == 0 ? 0 : chain[i - 1].goal);
        }
    }
    // Has to hold before front() is used below. The row count of player.csv includes the header,
    // hence the minus one: seven rows mean a goal of 6.
    ASSERT_EQ(chains[kThemesKind].size(), 1u);
    EXPECT_EQ(chains[kThemesKind].front().goal, static_cast<int>(loadCatalogue("player.csv").size()) - 1)
        << "the themes achievement asks for every theme";
}

TEST(Achievements, RewardsAreOfAllThreeKindsAndEachThemeRewardFitsItsTheme) {
    const auto levels = achievementLevels(loadCatalogue("Achievement.csv"));
    const Csv themes = loadCatalogue("player.csv");
    std::map<int, int> unlockTypeOf;
    for (std::size_t r = 1; r < themes.size(); ++r) {
        unlockTypeOf[intAt(themes, r, "ID")] = intAt(themes, r, "UnlcokType");
    }
    std::set<int> rewardKinds;
    std::multiset<int> themesPaid;
    for (const auto& level : levels) {
        SCOPED_TRACE("achievement " + std::to_string(level.id));
        rewardKinds.insert(level.rewardKind);
        EXPECT_TRUE(level.rewardKind == kLives || level.rewardKind == kLivesCap ||
                    level.rewardKind == kTheme);
        EXPECT_GE(level.rewardNumber, 1);
        if (level.rewardKind == kTheme) {
            themesPaid.insert(level.rewardNumber);
            // For a theme that is not in player.csv, operator[] adds an entry of type 0. That
            // differs from kAchievement, so the check fails as it should, and the loop at the end
            // of the test skips the added entry.
            EXPECT_EQ(unlockTypeOf[level.rewardNumber], kAchievement) << "pays theme " << level.rewardNumber;
            // Paying a theme reruns the unlock step, which would count a theme twice.
            EXPECT_NE(level.kind, kThemesKind);
        }
    }
    // Equality of the sets also demands that each of the three kinds is paid at least once.
    EXPECT_EQ(rewardKinds, (std::set<int>{kLives, kLivesCap, kTheme}));
    for (const auto& [id, type] : unlockTypeOf) {
        if (type == kAchievement) {
            // The other direction of the check above: there a paid theme has to be of the
            // achievement type, here a theme of that type has to be paid, and by a single level. A
            // multiset is used so that a second payment shows as a count of 2.
            EXPECT_EQ(themesPaid.count(id), 1u) << "theme " << id << " should be paid by one achievement";
        }
    }
}

// The achievements screen shows the condition text followed by the max number as a format that
// receives the progress value; the unlock popup shows the text alone.
TEST(Achievements, ConditionLinesTakeOneNumberAndTitlesAreTextsInBothLanguages) {
    const Csv table = loadCatalogue("Achievement.csv");
    for (std::size_t r = 1; r < table.size(); ++r) {
        for (const std::string language : {"_CN", "_EN"}) {
            const auto& title = table[r]["Title" + language];
            const auto& text = table[r]["Text" + language];
            // Neither the text nor the title may hold a percent sign, so the one conversion has to
            // come from MaxNumber. With "%d/50" there, the sample value makes the line end in
            // 73001/50.
            const auto line = text + table[r]["MaxNumber"];
            SCOPED_TRACE(line);
            EXPECT_FALSE(title.empty());
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(title.find('%'), std::string::npos);
            EXPECT_EQ(text.find('%'), std::string::npos);
            EXPECT_EQ(checkFormat(line, {"%d"}), "");
        }
    }
}

TEST(Sounds, EveryPathTheGamePlaysHasOneRowWithASensibleInterval) {
    const Csv table = loadCatalogue("sound.csv");
    std::map<std::string, std::pair<int, double>> rows;
    for (std::size_t r = 1; r < table.size(); ++r) {
        const auto& path = table[r]["ID"];
        const auto& interval = table[r]["Interval"];
        char* end = nullptr;
        const double milliseconds = std::strtod(interval.c_str(), &end);
        // strtod leaves `end` at the first character it did not use, so "100ms" fails. The test
        // for an empty cell is needed because strtod would stop at its terminator at once and
        // return 0, which looks like a valid interval.
        EXPECT_TRUE(!interval.empty() && *end == '\0' && milliseconds >= 0) << path << ": " << interval;
        EXPECT_TRUE(rows.try_emplace(path, intAt(table, r, "IsMusic"), milliseconds).second)
            << path << " repeats";
    }

    // A list that cannot be read comes back as an empty string. No path is then looked up, and the
    // comparison of counts after the loop is what fails.
    std::istringstream lines(catalogues::readSourceFile("tests/catalogues/played_sounds.txt"));
    std::size_t played = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Words are split at white space, so a listed path cannot contain a blank. A line without
        // a second word leaves `mark` empty and stands for an effect.
        std::istringstream words(line);
        std::string path, mark;
        words >> path >> mark;
        ++played;
        SCOPED_TRACE(path);
        const auto found = rows.find(path);
        ASSERT_NE(found, rows.end()) << "missing from sound.csv";
        EXPECT_EQ(found->second.first != 0, mark == "music");
        if (mark == "music") {
            EXPECT_EQ(found->second.second, 0);
        }
    }
    // Each listed path was found in the table, so equal counts mean that no row is left unlisted.
    // For this the list has to name each path once.
    EXPECT_EQ(played, rows.size()) << "sound.csv and the list of played paths differ";

    // Effects the game replays on a timer must accept every replay.
    const std::vector<std::pair<std::string, double>> repeated = {
        {"Music/showBlock.mp3", 100}, // three times, 0.1 s apart, as the board is revealed
        {"Music/Boom.mp3", 500},      // the blast, then the first burst 0.5 s later
    };
    for (const auto& [path, period] : repeated) {
        // Without this check, operator[] below would add a missing path with an interval of 0,
        // which would pass.
        ASSERT_TRUE(rows.contains(path));
        // The interval has to be strictly shorter than the time between replays: for a period of
        // 100 ms, 99 passes and 100 fails.
        EXPECT_LT(rows[path].second, period) << path;
    }
}

TEST(Textures, RowsNameAKnownKindAndFormatAndListBothAtlases) {
    const Csv table = loadCatalogue("textures.csv");
    std::set<std::string> atlases;
    std::set<std::string> ids;
    for (std::size_t r = 1; r < table.size(); ++r) {
        const auto& id = table[r]["ID"];
        const auto& type = table[r]["Type"];
        const auto& format = table[r]["Format"];
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.insert(id).second) << "repeats";
        EXPECT_FALSE(id.ends_with(".png")) << "the loader adds the extension";
        // Any other spelling silently means a plain picture or 32-bit pixels.
        EXPECT_TRUE(type == "plist" || type == "png") << type;
        EXPECT_TRUE(format == "RGBA8888" || format == "RGBA4444") << format;
        if (type == "plist") {
            atlases.insert(id);
        }
    }
    // Fails when one of the two atlases is missing and also when a third row is marked plist.
    EXPECT_EQ(atlases, (std::set<std::string>{"res/animation/animation", "res/animation/animation2"}));
}

TEST(Channels, TheBuildChannelHasANameAndAnAdvertisingConfiguration) {
    const Csv channels = loadCatalogue("channel.csv");
    const auto adsText = readAsset("ads.json");
    ASSERT_TRUE(adsText.has_value());
    Json::Value ads;
    std::string errors;
    std::istringstream stream(*adsText);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &ads, &errors)) << errors;
    // Members are looked up by name below, which JsonCpp allows only on an object or null, so any
    // other root has to stop the test here.
    ASSERT_TRUE(ads.isObject());

    int buildChannels = 0;
    for (std::size_t r = 1; r < channels.size(); ++r) {
        const auto& parameter = channels[r]["AdParameter"];
        SCOPED_TRACE("channel " + channels[r]["ID"] + " " + parameter);
        EXPECT_FALSE(channels[r]["Name"].empty());
        ASSERT_TRUE(ads.isMember(parameter) && ads[parameter].isObject());
        int primary = 0;
        for (const auto& network : ads[parameter].getMemberNames()) {
            const auto& entry = ads[parameter][network];
            SCOPED_TRACE(network);
            // Guards the asInt() calls that follow, which throw on a value that cannot be
            // converted, such as a string. A missing member reads as null and fails here too.
            ASSERT_TRUE(entry["state"].isInt() && entry["priority"].isInt());
            EXPECT_TRUE(entry["state"].asInt() >= 0 && entry["state"].asInt() <= 2);
            // State 1 marks a primary network. States 0 and 2 are allowed but do not count, and a
            // channel may have more than one primary.
            primary += entry["state"].asInt() == 1 ? 1 : 0;
        }
        EXPECT_GE(primary, 1) << "no primary network";
        buildChannels += intAt(channels, r, "ID") == 2 ? 1 : 0;
    }
    EXPECT_EQ(buildChannels, 1) << "the build is channel 2, exactly once";
}

TEST(Leaderboards, TheBoardTheScoreGoesToIsTheOneListed) {
    const Csv boards = loadCatalogue("csv/lb.csv");
    // Two rows are the header and one board; the check also has to come before boards[1] is read.
    ASSERT_EQ(boards.size(), 2u) << "the leaderboard screen shows a single board";
    EXPECT_EQ(boards[1]["ID"], "Ranking_list");
    EXPECT_FALSE(boards[1]["KTID"].empty());
}

} // namespace
