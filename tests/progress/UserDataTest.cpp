/*
 * Checks the player's saved document: its defaults, its limits, when it is written and what
 * happens to a file that cannot be read. UserData keeps the document in memory; getters read it,
 * some setters also write the whole file, and others leave that to the next save. A relaunch drops
 * the memory, so what is read afterwards comes from the disk. Tests that make a save or a load go
 * wrong also look at the notice meant for the player, which is handed out once.
 */
#include "game/progress/UserData.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveWorker.h"
#include "game/data/EncryptUtil.h"
#include "tests/data/GameTestEnvironment.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <string>
#include <vector>

namespace {

using testsupport::GameTestEnvironment;

class UserDataTest : public ::testing::Test {
protected:
    // The write fault outlives a single test, so it is cleared here even when a failed ASSERT left
    // the test early.
    void TearDown() override { engine::setAtomicWriteFaultForTesting(std::nullopt); }

    UserData& data() { return *UserData::getInstance(); }
    // The document as saved on disk (JSON null when there is no file).
    Json::Value saved() const {
        return EncryptUtil::isFileExistWritablePath(UserData::kFileName)
                   ? EncryptUtil::loadJson(UserData::kFileName, false, true)
                   : Json::Value();
    }
    // Writes through EncryptUtil because plain text would count as a damaged file. A failed ASSERT
    // leaves this helper but not the test that called it.
    void writeSavedDocument(const std::string& text) const {
        ASSERT_TRUE(EncryptUtil::writeToFile(
            text, EncryptUtil::fullPathForFilename(UserData::kFileName, false), true));
    }

    GameTestEnvironment env;
};

// Every getter, so that a test can read all of them from any document.
struct Getter {
    const char* name;
    std::function<double(UserData&)> read;
    double fresh; // the value with no file
};

// Each name is the document key, used to tell the getters apart in failure messages. A getter
// added to UserData has to be added here too, or the tests for defaults and damage pass it by.
std::vector<Getter> getters() {
    return {
        {"hp", [](UserData& d) { return d.getHP(); }, 5},
        {"max_hp", [](UserData& d) { return d.getMaxHP(); }, 5},
        {"last_lost_hp_time", [](UserData& d) { return d.getLastLostHPTime(); }, 0},
        {"selected_id", [](UserData& d) { return d.getCheckedPlayerID(1); }, 1},
        {"watched_videos", [](UserData& d) { return d.getPlayerWatchedVideos(3); }, 0},
        {"is_unlocked", [](UserData& d) { return d.isPlayerUnlocked(3); }, 0},
        {"high_score", [](UserData& d) { return d.getHighScore(1); }, 0},
        {"color", [](UserData& d) { return d.getThemesColor(); }, 2},
        {"scoreRewards", [](UserData& d) { return d.getReceiveScoreRewardsTag(); }, 1},
        {"clearUpTwo", [](UserData& d) { return d.getClearUpTwoTag(); }, 1},
        {"clearUpThree", [](UserData& d) { return d.getClearUpThreeTag(); }, 1},
        {"clearUpFour", [](UserData& d) { return d.getClearUpFourTag(); }, 1},
        {"clearUpTwoNum", [](UserData& d) { return d.getClearUpTwoNum(); }, 0},
        {"clearUpThreeNum", [](UserData& d) { return d.getClearUpThreeNum(); }, 0},
        {"clearUpFourNum", [](UserData& d) { return d.getClearUpFourNum(); }, 0},
        {"AccumulativeSynthesisTag", [](UserData& d) { return d.getAccumulativeSynthesisTag(); }, 1},
        {"AccumulativeSynthesis", [](UserData& d) { return d.getAccumulativeSynthesisMax(); }, 0},
        {"unlockThemesNum", [](UserData& d) { return d.getUserUnlockThemesNum(); }, 1},
        {"IsReceiveAllThemes", [](UserData& d) { return d.getIsReceiveAllThemes(); }, 0},
        {"IsConcernWechat", [](UserData& d) { return d.getIsConcernWechat(); }, 0},
        {"adsTime", [](UserData& d) { return d.getUserAdsTime(); }, 0},
        {"accessGameTime", [](UserData& d) { return d.getAccessGameTime(); }, 0},
    };
}

// Uses EXPECT so that one wrong getter does not hide the others. Some of these reads create empty
// members in the document, which a later save writes out.
void expectFreshDefaults(UserData& data, const std::string& context) {
    for (const Getter& getter : getters()) {
        EXPECT_EQ(getter.read(data), getter.fresh) << getter.name << " from " << context;
    }
}

TEST_F(UserDataTest, WithNoFileEveryGetterGivesItsDefaultAndNothingIsWritten) {
    expectFreshDefaults(data(), "no file");
    EXPECT_EQ(data().getCheckedPlayerID(4), 4) << "the caller's default";
    EXPECT_EQ(data().getLastClaimedAchievementID(), 0);
    EXPECT_FALSE(EncryptUtil::isFileExistWritablePath(UserData::kFileName));
}

// The cap limits from above: 9 is stored as 5, or as 7 after the cap was raised by 2. There is no
// lower limit on storing, so -1 goes into the file as -1 and the getter turns it into 0.
TEST_F(UserDataTest, SetHPIsCappedByMaxHPOnlyFromAbove) {
    struct Case {
        int maxHpRaise;
        int asked;
        int stored;
    };
    for (const Case& c : {Case{0, 9, 5}, Case{0, 5, 5}, Case{0, 4, 4}, Case{0, -1, -1}, Case{2, 9, 7}}) {
        // The file goes before the relaunch, so each case starts from a cap of 5 and not from one
        // raised by an earlier case.
        std::filesystem::remove(env.writablePath(UserData::kFileName));
        env.relaunch();
        if (c.maxHpRaise != 0) {
            data().addMaxHPCap(c.maxHpRaise);
        }
        data().setHP(c.asked);
        EXPECT_EQ(data().getHP(), std::max(0, c.stored)) << "setHP(" << c.asked << "), read back at least 0";
        EXPECT_EQ(saved()["hp"], c.stored) << "setHP saves";
    }
}

// A document edited by hand or written by another version must not lock the player out: lives and
// the cap read as at least their least values, theme indices outside the six themes as the default.
TEST_F(UserDataTest, ValuesOutOfRangeReadWithinWhatTheGameCanUse) {
    struct Case {
        const char* document;
        int hp;
        int maxHp;
        int color;
        int selected;
    };
    // A cap of 3 or -1 reads as 5, while 6 and 8 stand. The last two rows hold both ends of the
    // theme range, 6 and 1, which are kept as they are; 0 and 7 just outside fall back to 2 for
    // the color and 1 for the selection.
    for (const Case& c : {
             Case{R"({"hp": -3, "max_hp": -1, "color": 0, "player": {"selected_id": 0}})", 0, 5, 2, 1},
             Case{R"({"hp": -2147483648, "max_hp": 3, "color": 7, "player": {"selected_id": 7}})", 0, 5, 2,
                  1},
             Case{R"({"hp": 2, "max_hp": 8, "color": 99, "player": {"selected_id": -4}})", 2, 8, 2, 1},
             Case{R"({"hp": 0, "max_hp": 5, "color": 6, "player": {"selected_id": 6}})", 0, 5, 6, 6},
             Case{R"({"hp": 5, "max_hp": 6, "color": 1, "player": {"selected_id": 1}})", 5, 6, 1, 1},
         }) {
        writeSavedDocument(c.document);
        env.relaunch();
        EXPECT_EQ(data().getHP(), c.hp) << c.document;
        EXPECT_EQ(data().getMaxHP(), c.maxHp) << c.document;
        EXPECT_EQ(data().getThemesColor(), c.color) << c.document;
        EXPECT_EQ(data().getCheckedPlayerID(1), c.selected) << c.document;
    }
}

// The file holds no such keys at first, so counting starts from the getters' defaults: 5 + 1 gives
// a cap of 6. setUserAdsTime and setAccessGameTime take no value; a call adds 1.
TEST_F(UserDataTest, CountersStartFromTheirDefaults) {
    data().addMaxHPCap(1);
    data().setUserAdsTime();
    data().setAccessGameTime();
    data().setAccessGameTime();
    const Json::Value file = saved();
    EXPECT_EQ(file["max_hp"], 6);
    EXPECT_EQ(file["adsTime"], 1);
    EXPECT_EQ(file["accessGameTime"], 2);
}

// The first four setters leave the disk alone; the first saving setter then writes the whole
// document and takes their values along. The tags and counts get running values from 2 to 10, so
// two keys swapped by mistake would show.
TEST_F(UserDataTest, SavingSettersWriteAtOnceAndTheOthersAtTheNextSave) {
    data().setLastLostHPTime(1700000123.25);
    data().setCheckedPlayerID(4);
    data().setPlayerWatchedVideos(2, 3);
    data().unlockPlayer(3);
    EXPECT_TRUE(saved().isNull()) << "none of these saves";

    data().setThemesColor(5);
    data().setHighScore(1, 880);
    data().setReceiveScoreRewardsTag(2);
    data().setClearUpTwoTag(3);
    data().setClearUpThreeTag(4);
    data().setClearUpFourTag(5);
    data().setClearUpTwoNum(6);
    data().setClearUpThreeNum(7);
    data().setClearUpFourNum(8);
    data().setAccumulativeSynthesisTag(9);
    data().setAccumulativeSynthesisMax(10);
    data().setUserUnlockThemesNum(3);
    data().setIsReceiveAllThemes();
    data().setIsConcernWechat();
    data().setLastClaimedAchievementID(12);

    const Json::Value file = saved();
    EXPECT_TRUE(file["last_lost_hp_time"].isDouble());
    EXPECT_TRUE(file["color"].isInt());
    EXPECT_EQ(file["player"]["selected_id"], 4);
    EXPECT_EQ(file["player"]["3"]["is_unlocked"], true) << "the object path of an unlocked player";

    env.relaunch();
    EXPECT_DOUBLE_EQ(data().getLastLostHPTime(), 1700000123.25);
    EXPECT_EQ(data().getCheckedPlayerID(1), 4);
    EXPECT_EQ(data().getPlayerWatchedVideos(2), 3);
    EXPECT_TRUE(data().isPlayerUnlocked(3));
    EXPECT_FALSE(data().isPlayerUnlocked(2));
    EXPECT_EQ(data().getThemesColor(), 5);
    EXPECT_EQ(data().getHighScore(1), 880);
    EXPECT_EQ(data().getReceiveScoreRewardsTag(), 2);
    EXPECT_EQ(data().getClearUpTwoTag(), 3);
    EXPECT_EQ(data().getClearUpThreeTag(), 4);
    EXPECT_EQ(data().getClearUpFourTag(), 5);
    EXPECT_EQ(data().getClearUpTwoNum(), 6);
    EXPECT_EQ(data().getClearUpThreeNum(), 7);
    EXPECT_EQ(data().getClearUpFourNum(), 8);
    EXPECT_EQ(data().getAccumulativeSynthesisTag(), 9);
    EXPECT_EQ(data().getAccumulativeSynthesisMax(), 10);
    EXPECT_EQ(data().getUserUnlockThemesNum(), 3);
    EXPECT_TRUE(data().getIsReceiveAllThemes());
    EXPECT_TRUE(data().getIsConcernWechat());
    EXPECT_EQ(data().getLastClaimedAchievementID(), 0) << "kept in memory only";
}

// Looking up a player or a song adds the member with a null value, and the next save writes it.
// The file therefore has a member 3 under player although nothing was set for it, so being a
// member does not mean having a value.
TEST_F(UserDataTest, PerCharacterAndScoreReadsCreateTheirParentsInTheSavedFile) {
    EXPECT_EQ(data().getPlayerWatchedVideos(3), 0);
    EXPECT_FALSE(data().isPlayerUnlocked(6));
    EXPECT_EQ(data().getHighScore(1), 0);
    EXPECT_EQ(data().getHP(), 5);
    data().setThemesColor(3);

    const Json::Value file = saved();
    ASSERT_TRUE(file["player"].isObject());
    EXPECT_TRUE(file["player"].isMember("3"));
    EXPECT_TRUE(file["player"]["3"].isNull());
    EXPECT_TRUE(file["player"].isMember("6"));
    EXPECT_TRUE(file["song"].isMember("1"));
    EXPECT_TRUE(file["song"]["1"].isNull());
    EXPECT_FALSE(file.isMember("hp")) << "plain reads create nothing";

    env.relaunch();
    EXPECT_EQ(data().getPlayerWatchedVideos(3), 0) << "a created null member reads as the default";
    EXPECT_EQ(data().getHighScore(1), 0);
}

// These documents are valid JSON of the wrong shape. A value of another kind or outside the int
// range, such as 1e300 or 99999999999, gives the default. Where the JSON library can convert, the
// result is used: true becomes 1, 2 becomes true and 12.9 becomes 12.
TEST_F(UserDataTest, ForeignDocumentsReadAsDefaultsWithoutFailing) {
    const std::vector<std::string> documents = {
        "0",
        "[1, 2]",
        "\"text\"",
        "null",
        R"({"hp": "many", "max_hp": [5], "last_lost_hp_time": "yesterday", "player": 5, "song": {"1": [1]},
            "color": {"a": 1}, "scoreRewards": 1e300, "clearUpTwo": -1e300, "clearUpThree": null,
            "clearUpFour": "1", "clearUpTwoNum": {}, "clearUpThreeNum": 99999999999, "clearUpFourNum": [],
            "AccumulativeSynthesisTag": "x", "AccumulativeSynthesis": {}, "unlockThemesNum": [],
            "IsReceiveAllThemes": "true", "IsConcernWechat": [], "adsTime": "3", "accessGameTime": {}})",
        R"({"player": {"selected_id": "4", "3": 7}, "song": []})",
        R"({"player": {"3": {"watched_videos": true, "is_unlocked": 2}}, "song": {"1": {"high_score": 12.9}}})",
    };
    for (const std::string& text : documents) {
        writeSavedDocument(text);
        env.relaunch();
        if (text.find("watched_videos") != std::string::npos) {
            EXPECT_EQ(data().getPlayerWatchedVideos(3), 1) << "true converts as the JSON library converts it";
            EXPECT_TRUE(data().isPlayerUnlocked(3));
            EXPECT_EQ(data().getHighScore(1), 12);
        } else {
            expectFreshDefaults(data(), text);
        }
        // The parents may be a number, text or an array at this point, so the setters have to
        // replace them with objects before they can store a member.
        data().setPlayerWatchedVideos(3, 2);
        data().setHighScore(1, 40);
        EXPECT_EQ(data().getPlayerWatchedVideos(3), 2) << "a write replaces what no getter could read";
        EXPECT_EQ(data().getHighScore(1), 40);
    }
}

// Not all samples fail at the same stage: the last one is properly encrypted and breaks off in the
// JSON, after 2000 opening brackets. In each case the bytes move to a copy under another name, the
// getters give defaults, and one log line names the copy.
TEST_F(UserDataTest, ADamagedFileIsKeptAsideBeforeItCanBeOverwrittenAndThePlayerIsTold) {
    const std::vector<std::string> damaged = {"not base64 at all", "QUJD", std::string(64, 'A'),
                                              EncryptUtil::encrypt("{\"hp\": " + std::string(2000, '['))};
    for (const std::string& bytes : damaged) {
        testsupport::writeFile(env.writablePath(UserData::kFileName), bytes);
        env.logLines.clear();
        env.relaunch();
        expectFreshDefaults(data(), bytes);
        ASSERT_TRUE(data().keptDamagedCopy()) << bytes;
        const std::filesystem::path kept = *data().keptDamagedCopy();
        EXPECT_EQ(engine::readWholeFile(kept), bytes);
        EXPECT_FALSE(std::filesystem::exists(env.writablePath(UserData::kFileName)));
        ASSERT_EQ(env.logLines.size(), 1u);
        EXPECT_NE(env.logLines[0].find(kept.filename().string()), std::string::npos);
        EXPECT_EQ(data().takePlayerNotice(), UserData::kDamagedNoticeText);
        EXPECT_EQ(data().takePlayerNotice(), "") << "told once";

        data().setHP(2);
        EXPECT_EQ(engine::readWholeFile(kept), bytes);
        EXPECT_EQ(saved()["hp"], 2);
        std::filesystem::remove(env.writablePath(UserData::kFileName));
    }
}

std::vector<std::string> keptCopies(const std::filesystem::path& dir) {
    std::vector<std::string> contents;
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("userdata.dt.damaged")) {
            names.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so the names are sorted. The list comes out oldest first as
    // long as a later copy gets a name that sorts later; a name without a suffix sorts before
    // those that extend it.
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& name : names) {
        contents.push_back(engine::readWholeFile(name).value_or("?"));
    }
    return contents;
}

// Each damaged file is kept under a name of its own, so a second one never destroys the first;
// only the newest three stay.
TEST_F(UserDataTest, EveryDamagedFileIsKeptApartAndOnlyTheNewestFewStay) {
    env.clock.set(1766660000.0);
    testsupport::writeFile(env.writablePath("userdata.dt.damaged"), "an older version's copy");
    for (const char* bytes : {"first", "second", "third", "fourth", "fifth"}) {
        testsupport::writeFile(env.writablePath(UserData::kFileName), bytes);
        env.relaunch();
        ASSERT_TRUE(data().keptDamagedCopy()) << bytes;
        if (std::string(bytes) == "second") {
            EXPECT_EQ(keptCopies(env.files().writablePath()),
                      (std::vector<std::string>{"an older version's copy", "first", "second"}));
        }
        // Puts the next damaged file into a later second. With the third one there would be four
        // copies, so the older version's copy is dropped, and after it the first and the second.
        env.clock.advance(61.0);
    }
    EXPECT_EQ(keptCopies(env.files().writablePath()), (std::vector<std::string>{"third", "fourth", "fifth"}));
}

// Many damaged files within one second: the newest is never the one removed.
TEST_F(UserDataTest, DamagedFilesOfOneSecondKeepTheNewest) {
    env.clock.set(1766660000.0);
    // The clock stands still, so time alone cannot tell the copies apart. Twelve of them go past
    // 9, where plain text order would put a 10 before a 2.
    for (int file = 1; file <= 12; ++file) {
        testsupport::writeFile(env.writablePath(UserData::kFileName), "damage " + std::to_string(file));
        env.relaunch();
        ASSERT_TRUE(data().keptDamagedCopy());
        EXPECT_EQ(engine::readWholeFile(*data().keptDamagedCopy()), "damage " + std::to_string(file));
        EXPECT_TRUE(std::filesystem::exists(*data().keptDamagedCopy())) << file;
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(env.files().writablePath())) {
        if (entry.path().filename().string().starts_with("userdata.dt.damaged")) {
            kept.push_back(engine::readWholeFile(entry.path()).value_or("?"));
        }
    }
    // Sorted by content, not by name, so the check does not depend on how copies of one second are
    // named; the texts with 10 to 12 sort in number order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damage 10", "damage 11", "damage 12"}));
}

// A 300 MB file is not read into memory: it is too large to be a document, and is kept aside whole.
TEST_F(UserDataTest, AFileTooLargeToBeADocumentIsKeptAsideUnread) {
    const std::filesystem::path file = env.writablePath(UserData::kFileName);
    testsupport::writeFile(file, "");
    std::filesystem::resize_file(file, 300u * 1024 * 1024);
    env.relaunch();
    expectFreshDefaults(data(), "a 300 MB file");
    ASSERT_TRUE(data().keptDamagedCopy());
    EXPECT_EQ(std::filesystem::file_size(*data().keptDamagedCopy()), 300u * 1024 * 1024);
    std::filesystem::remove(*data().keptDamagedCopy());
}

// Zero length is treated like no file, not like damage: no copy, no notice and no log line.
TEST_F(UserDataTest, AnEmptyFileIsAFreshStartWithNothingToKeep) {
    testsupport::writeFile(env.writablePath(UserData::kFileName), "");
    env.relaunch();
    expectFreshDefaults(data(), "an empty file");
    EXPECT_FALSE(data().keptDamagedCopy());
    EXPECT_EQ(data().takePlayerNotice(), "");
    EXPECT_TRUE(env.logLines.empty());
}

// The failed save leaves 200 in memory and 100 in the file. After the relaunch the memory is gone
// and 100 is what remains.
TEST_F(UserDataTest, AFailedSaveKeepsThePreviousFileAndTheMemory) {
    data().setHighScore(1, 100);
    engine::setAtomicWriteFaultForTesting(3);
    data().setHighScore(1, 200);
    EXPECT_EQ(data().getHighScore(1), 200);
    engine::setAtomicWriteFaultForTesting(std::nullopt);
    EXPECT_EQ(saved()["song"]["1"]["high_score"], 100);
    env.relaunch();
    EXPECT_EQ(data().getHighScore(1), 100);
}

// A read-only folder or a full disk: the player is told once a session, not at every failed save.
TEST_F(UserDataTest, ProgressThatCannotBeSavedIsToldOnceASession) {
    EXPECT_EQ(data().takePlayerNotice(), "");
    engine::setAtomicWriteFaultForTesting(0);
    data().record();
    EXPECT_EQ(data().takePlayerNotice(), UserData::kNotSavedNoticeText);
    data().setHP(3);
    data().setHighScore(1, 50);
    EXPECT_EQ(data().takePlayerNotice(), "");
    engine::setAtomicWriteFaultForTesting(std::nullopt);
    // One working save writes the whole document, so the 3 lives whose own save failed reach the
    // file now.
    data().record();
    EXPECT_EQ(saved()["hp"], 3);
    env.relaunch();
    engine::setAtomicWriteFaultForTesting(0);
    data().setHP(2);
    EXPECT_EQ(data().takePlayerNotice(), UserData::kNotSavedNoticeText) << "a new session tells again";
}

// Through the app's save worker: a save leaves the disk to the worker, the game reads its new
// values at once, the file has them once the worker has written it, and a write that fails there
// still reaches the player.
TEST_F(UserDataTest, SavesThroughTheSaveWorkerAreReadAtOnceAndReachTheFileOrThePlayer) {
    std::vector<std::function<void()>> nextFrame;
    const auto runFrame = [&nextFrame] {
        std::vector<std::function<void()>> now;
        // Swapped out first, so a call that queues another one adds it to the next frame and does
        // not change the list being walked.
        now.swap(nextFrame);
        for (auto& call : now) {
            call();
        }
    };
    engine::SaveWorker worker(
        [&nextFrame](std::function<void()> call) { nextFrame.push_back(std::move(call)); });
    // The worker is local but installed for the whole program, so it has to be taken out again
    // before the test ends. The checks in between are EXPECT, because a failed ASSERT would return
    // with the pointer still installed.
    engine::installSaveWorker(&worker);
    data().setHighScore(1, 300);
    data().setHP(2);
    EXPECT_EQ(data().getHighScore(1), 300);
    EXPECT_EQ(data().getHP(), 2);
    EXPECT_TRUE(saved().isNull()) << "nothing written before the frame's commit";
    runFrame();
    // runFrame hands the changes over and flush waits for the worker, so the file can be read here
    // with both new values in it.
    worker.flush();
    EXPECT_EQ(saved()["song"]["1"]["high_score"], 300);
    EXPECT_EQ(saved()["hp"], 2);

    engine::setAtomicWriteFaultForTesting(0);
    data().setHP(1);
    runFrame();
    // The flush has to come before the fault is cleared, or the worker might write after that and
    // succeed.
    worker.flush();
    engine::setAtomicWriteFaultForTesting(std::nullopt);
    engine::installSaveWorker(nullptr);
    EXPECT_EQ(data().takePlayerNotice(), UserData::kNotSavedNoticeText);
    EXPECT_EQ(saved()["hp"], 2) << "the previous file is kept";
    EXPECT_EQ(data().getHP(), 1);
}

TEST_F(UserDataTest, TheSavedFileIsTheStyledDocumentProtected) {
    data().setThemesColor(4);
    data().setLastLostHPTime(12.5);
    data().record();
    const std::string expected = data().document().toStyledString();
    // Compares the decrypted text over the length of the document, so anything decrypt leaves
    // after it is not looked at.
    EXPECT_EQ(EncryptUtil::decrypt(*engine::readWholeFile(env.writablePath(UserData::kFileName)))
                  .substr(0, expected.size()),
              expected);
}

} // namespace
