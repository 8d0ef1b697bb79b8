/*
 * Drives the sound manager against a recording audio engine, a hand-set clock and a settings store
 * kept in a file. A request's fate is read from the returned id, which is kInvalidAudioId when
 * refused, or from the engine's record of calls and active sounds. The fixture writes the sound
 * table before a test first asks for the manager, because the table is read when the manager is
 * created. Time moves only where a test sets the clock, so intervals are exact.
 */
#include "game/data/SoundMgr.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "game/progress/SettingsKeys.h"
#include "tests/data/GameTestEnvironment.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::RecordingAudioEngine;
using testsupport::GameTestEnvironment;

// Merge.mp3 has two rows with different intervals, 50.5 and 1000, so a test can tell which one is
// kept.
const char* const kSounds = "ID,IsMusic,Interval\r\n"
                            "Music/Button.mp3,0,300\r\n"
                            "Music/Merge.mp3,0,50.5\r\n"
                            "Music/Merge.mp3,0,1000\r\n"
                            "Music/BGM_Red.mp3,1,0\r\n";

class SoundMgrTest : public ::testing::Test {
protected:
    void SetUp() override { env.writeAsset("sound.csv", kSounds); }

    SoundMgr& sound() { return *SoundMgr::getInstance(); }
    // Counts only Play entries, since the recorder also keeps other operations such as Preload.
    size_t plays() const {
        size_t count = 0;
        for (const auto& call : env.audio.calls()) {
            count += call.op == RecordingAudioEngine::Op::Play ? 1 : 0;
        }
        return count;
    }

    GameTestEnvironment env;
};

TEST_F(SoundMgrTest, AnEffectAskedForWithinItsIntervalIsDropped) {
    struct Step {
        const char* path;
        double atSeconds; // from the first request
        bool plays;
    };
    // Button.mp3 has a 300 ms interval. The refused requests at 0.1 and 0.299 do not restart it,
    // or 0.4 would be refused too. The start at 0.4 does, and 0.7 is exactly 300 ms later, which
    // is enough. Merge.mp3 is refused after 500 ms, which 50.5 would have allowed but 1000 does
    // not. Other.mp3 has no row and so no interval.
    const std::vector<Step> steps = {
        {"Music/Button.mp3", 0.0, true}, {"Music/Button.mp3", 0.1, false}, {"Music/Button.mp3", 0.299, false},
        {"Music/Button.mp3", 0.4, true}, {"Music/Button.mp3", 0.7, true},  {"Music/Merge.mp3", 0.7, true},
        {"Music/Merge.mp3", 1.2, false}, {"Music/Merge.mp3", 1.7, true},   {"Music/Other.mp3", 1.7, true},
        {"Music/Other.mp3", 1.7, true},
    };
    const double start = env.clock.wallSeconds();
    for (const Step& step : steps) {
        env.clock.set(start + step.atSeconds);
        const int id = sound().playEffect(step.path, false);
        EXPECT_EQ(id != SoundMgr::kInvalidAudioId, step.plays) << step.path << " at " << step.atSeconds;
    }
    EXPECT_EQ(sound().definition("Music/Merge.mp3")->interval, 1000.0f) << "the last row of a path wins";
    EXPECT_TRUE(sound().definition("Music/BGM_Red.mp3")->isMusic);
}

TEST_F(SoundMgrTest, StoppingAnEffectWithItsPathLetsItPlayAtOnce) {
    const int id = sound().playEffect("Music/Button.mp3");
    ASSERT_NE(id, SoundMgr::kInvalidAudioId);
    // The clock stands still in this test, so the next play can succeed only because stopping with
    // the path lifts the interval.
    sound().stopEffect(id, "Music/Button.mp3");
    EXPECT_FALSE(env.audio.active().contains(id));
    EXPECT_NE(sound().playEffect("Music/Button.mp3"), SoundMgr::kInvalidAudioId);
    sound().stopEffect(SoundMgr::kInvalidAudioId);
    EXPECT_EQ(sound().playEffect("Music/Button.mp3"), SoundMgr::kInvalidAudioId) << "no path: interval kept";
}

TEST_F(SoundMgrTest, TheSoundSwitchOffDropsEffectsWithoutTouchingTheLastStart) {
    env.clock.set(1000.0);
    ASSERT_NE(sound().playEffect("Music/Button.mp3"), SoundMgr::kInvalidAudioId);
    sound().soundSwitch();
    // The default passed is the opposite of the expected value, so a switch that was never stored
    // would fail here.
    EXPECT_FALSE(env.settings().getBool("IS_SOUND_ON", true));
    // Half a second is past the 300 ms interval, so the refusal that follows comes from the switch
    // alone.
    env.clock.set(1000.5);
    EXPECT_EQ(sound().playEffect("Music/Button.mp3"), SoundMgr::kInvalidAudioId);
    // The start is kept in whole milliseconds: 1000.0 s gives 1,000,000, and the refused request
    // at 1000.5 s leaves it there.
    EXPECT_EQ(sound().definition("Music/Button.mp3")->lastStart, 1'000'000);
    EXPECT_EQ(sound().playEffect("Music/Unknown.mp3"), SoundMgr::kInvalidAudioId);
    EXPECT_EQ(sound().definition("Music/Unknown.mp3"), nullptr);
    sound().soundSwitch();
    env.clock.set(1000.2);
    EXPECT_EQ(sound().playEffect("Music/Button.mp3"), SoundMgr::kInvalidAudioId)
        << "still 200 ms after its start";
    EXPECT_EQ(plays(), 1u);
}

TEST_F(SoundMgrTest, SwitchesAreReadFromTheStoreAtEveryCallAndFlushed) {
    EXPECT_TRUE(sound().isSoundOn());
    EXPECT_TRUE(sound().isMusicOn());
    EXPECT_TRUE(sound().isVibrationOn());
    env.settings().setBool("IS_SOUND_ON", false);
    EXPECT_FALSE(sound().isSoundOn()) << "changed by another screen, seen at once";

    sound().vibrationSwitch();
    // Settings are read back from their file, so a value held only in the old store's memory would
    // be lost.
    env.relaunch();
    EXPECT_FALSE(sound().isVibrationOn()) << "the switch was flushed";
    EXPECT_FALSE(sound().isSoundOn()) << "the earlier write was flushed with it";
}

TEST_F(SoundMgrTest, MusicIsReplacedUnderItsSwitch) {
    const int first = sound().playMusic("Music/BGM_Red.mp3", true);
    ASSERT_NE(first, SoundMgr::kInvalidAudioId);
    EXPECT_TRUE(env.audio.active().at(first).loop);
    const int second = sound().playMusic("Music/BGM_Blue.mp3", true);
    EXPECT_FALSE(env.audio.active().contains(first));
    EXPECT_EQ(sound().currentMusicId(), second);

    // The switch takes a path because turning music on starts it; turning it off stops the current
    // music and clears its id.
    sound().musicSwitch("Music/BGM_Blue.mp3");
    EXPECT_FALSE(env.settings().getBool("IS_MUSIC_ON", true));
    EXPECT_TRUE(env.audio.active().empty());
    EXPECT_EQ(sound().currentMusicId(), SoundMgr::kInvalidAudioId);

    // A looping sound started through play() is not bound to the music switch and gives the
    // refused playMusic() something it could wrongly stop.
    const int effect = sound().play("Music/Loop.mp3", true);
    EXPECT_EQ(sound().playMusic("Music/BGM_Red.mp3", true), SoundMgr::kInvalidAudioId);
    EXPECT_TRUE(env.audio.active().contains(effect)) << "a refused music stops nothing";

    sound().musicSwitch("Music/BGM_Green.mp3");
    EXPECT_TRUE(env.settings().getBool("IS_MUSIC_ON", false));
    EXPECT_EQ(env.audio.active().at(sound().currentMusicId()).path, "Music/BGM_Green.mp3");
}

TEST_F(SoundMgrTest, EmptyPathsNeverReachTheEngine) {
    EXPECT_EQ(sound().play("", false), SoundMgr::kInvalidAudioId);
    sound().preload("");
    sound().preloadAudio("");
    sound().setVolume(SoundMgr::kInvalidAudioId, 0.5f);
    // An empty record shows that the manager itself turns these requests away; the preload after
    // it proves that the recorder is listening.
    EXPECT_TRUE(env.audio.calls().empty());
    sound().preloadAudio("Music/Button.mp3");
    ASSERT_EQ(env.audio.calls().size(), 1u);
    EXPECT_EQ(env.audio.calls()[0].op, RecordingAudioEngine::Op::Preload);
}

TEST_F(SoundMgrTest, VibrationFollowsItsSwitch) {
    std::vector<double> vibrations;
    SoundMgr::setVibrator([&](double seconds) { vibrations.push_back(seconds); });
    sound().deviceVibrated();
    sound().vibrationSwitch();
    sound().deviceVibrated();
    EXPECT_EQ(vibrations, std::vector<double>{0.5});

    // An empty function brings back the logging fallback and drops the lambda that refers to the
    // local vector.
    SoundMgr::setVibrator({});
    sound().vibrationSwitch();
    sound().deviceVibrated();
    EXPECT_EQ(env.logLines, std::vector<std::string>{"vibrate 0.5 s"});
}

TEST_F(SoundMgrTest, AMissingTableLetsEveryEffectPlay) {
    std::filesystem::remove(env.files().assetRoot() / "sound.csv");
    // The table was written by SetUp, so it is removed and the managers are started afresh;
    // without intervals, two plays at the same instant both pass.
    env.relaunch();
    EXPECT_NE(sound().playEffect("Music/Button.mp3"), SoundMgr::kInvalidAudioId);
    EXPECT_NE(sound().playEffect("Music/Button.mp3"), SoundMgr::kInvalidAudioId);
}

} // namespace
