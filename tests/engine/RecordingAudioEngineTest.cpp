/*
 * Drives an audio engine that keeps a record of requests: an accepted play gets its own id and an
 * entry among the active sounds, a refused one is listed as missing.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioEngine;
using engine::RecordingAudioEngine;

TEST(RecordingAudioEngine, RecordsPlaysAndRefusesMissingPaths) {
    RecordingAudioEngine audio([](const std::string& path) { return path != "Music/Missing.mp3"; });
    const int music = audio.play("Music/BGM_Red.mp3", true, 1.0f);
    const int effect = audio.play("Music/Button.mp3", false, 0.5f);
    EXPECT_NE(music, effect);
    EXPECT_EQ(audio.play("Music/Missing.mp3", false, 1.0f), AudioEngine::kInvalidAudioId);
    // The predicate above would accept an empty path, so this refusal comes from the engine
    // itself; it is listed as missing all the same.
    EXPECT_EQ(audio.play("", false, 1.0f), AudioEngine::kInvalidAudioId);

    EXPECT_EQ(audio.playedPaths(), (std::vector<std::string>{"Music/BGM_Red.mp3", "Music/Button.mp3"}));
    EXPECT_EQ(audio.missingPaths(), (std::vector<std::string>{"Music/Missing.mp3", ""}));

    audio.pauseAll();
    EXPECT_TRUE(audio.active().at(music).paused);
    audio.resumeAll();
    audio.stop(music);
    EXPECT_EQ(audio.active().count(music), 0u);
    EXPECT_FALSE(audio.active().at(effect).paused);
}

} // namespace
