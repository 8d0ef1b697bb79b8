/*
 * Checks the sound engine that plays through SDL and the choice between it and the recording
 * engine. The WAV files are generated into temporary folders, and SDL's dummy driver stands in for
 * a sound card. The SdlAudio tests follow the ids that play() returns through pause, stop and
 * uncaching. The AudioChoice tests make the device or the mixer library unavailable and expect the
 * recorder. The driver is chosen by an environment variable that the whole process shares, so a
 * test that changes it affects those after it.
 */
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A mono 16-bit WAV of `samples` samples of a square wave.
std::string squareWave(int samples) {
    std::string data;
    for (int i = 0; i < samples; ++i) {
        // 50 samples up and 50 down make a period of 100, about 220 Hz at 22050 samples a second.
        const int16_t value = (i / 50) % 2 == 0 ? 8000 : -8000;
        // WAV samples are stored low byte first: -8000 is 0xE0C0, written as C0 E0.
        data += static_cast<char>(value & 0xff);
        data += static_cast<char>((value >> 8) & 0xff);
    }
    // Takes the number apart by shifts, so the result does not depend on the byte order of the
    // machine: 22050 becomes 22 56 00 00.
    const auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    const auto le16 = [](uint16_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    };
    // The 36 counts the header after the size field: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head. One channel of 2 bytes at 22050 Hz gives 44100 bytes a second.
    return "RIFF" + le32(static_cast<uint32_t>(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) +
           le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16) + "data" +
           le32(static_cast<uint32_t>(data.size())) + data;
}

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card is needed: SDL's dummy driver plays into nothing.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Five seconds long, so that the effect played without a loop is still sounding when the
        // test asks for it.
        testsupport::writeFile(assets / "Music/Button.wav", squareWave(22050 * 5));
        testsupport::writeFile(assets / "Music/Theme.wav", squareWave(22050));
        audio = engine::SdlAudioEngine::open(files);
        // Skipping in SetUp keeps the test body from running, so the tests can use `audio` without
        // a null check.
        if (!audio) {
            GTEST_SKIP() << "no audio device, not even the dummy driver";
        }
    }

    testsupport::TempDir assets;
    testsupport::TempDir writable;
    engine::FileUtils files{assets.path(), writable.path()};
    // Declared last and so destroyed first, while `files` and the folders still exist.
    std::unique_ptr<engine::SdlAudioEngine> audio;
};

TEST_F(SdlAudio, EverySoundGetsItsOwnIdUntilStopped) {
    const int effect = audio->play("Music/Button.wav", false, 0.5f);
    const int music = audio->play("Music/Theme.wav", true, 1.0f);
    const int loopedEffect = audio->play("Music/Button.wav", true, 1.0f); // music is taken: on a channel
    for (const int id : {effect, music, loopedEffect}) {
        EXPECT_NE(id, engine::AudioEngine::kInvalidAudioId);
        EXPECT_TRUE(audio->isActive(id));
    }
    EXPECT_NE(effect, music);
    EXPECT_NE(music, loopedEffect);
    // A missing file and an empty name both give the invalid id.
    EXPECT_EQ(audio->play("Music/Missing.wav", false, 1.0f), engine::AudioEngine::kInvalidAudioId);
    EXPECT_EQ(audio->play("", false, 1.0f), engine::AudioEngine::kInvalidAudioId);

    audio->pauseAll();
    EXPECT_TRUE(audio->isActive(music)); // paused is not ended
    audio->resumeAll();
    audio->setVolume(music, 0.2f);
    audio->stop(music);
    EXPECT_FALSE(audio->isActive(music));
    // Stopping the music must leave the effect on its channel alone.
    EXPECT_TRUE(audio->isActive(effect));
    audio->stop(12345); // an unknown id is ignored
    audio->stopAll();
    EXPECT_FALSE(audio->isActive(effect));
    EXPECT_FALSE(audio->isActive(loopedEffect));
}

TEST_F(SdlAudio, ANewMusicTakesOverTheStream) {
    const int first = audio->play("Music/Theme.wav", true, 1.0f);
    audio->stop(first);
    const int second = audio->play("Music/Theme.wav", true, 1.0f);
    EXPECT_TRUE(audio->isActive(second));
    // The old id must not come back to life when another sound takes the stream it used.
    EXPECT_FALSE(audio->isActive(first));
    audio->preload("Music/Button.wav");
    audio->uncacheAll();
    // Emptying the cache ends the playing music as well.
    EXPECT_FALSE(audio->isActive(second));
}

TEST(AudioChoice, FallsBackToTheRecorderWithoutADevice) {
    testsupport::TempDir assets;
    engine::FileUtils files{assets.path(), assets.path() / "w"};
    // The last argument 1 overwrites the variable; SetUp passes 0 and so keeps a driver set from
    // outside.
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = engine::createAudioEngine(files);
    // Set back before the first assertion, which could leave the test early, so that later tests
    // do not meet the unknown driver.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(dynamic_cast<engine::RecordingAudioEngine*>(audio.get()), nullptr);
    EXPECT_EQ(audio->play("Music/None.mp3", false, 1.0f), engine::AudioEngine::kInvalidAudioId);
}

// The mixer is a library loaded when sound starts; one that is missing, or not the mixer at all,
// leaves the game on the recorder, said once however often sound is opened.
TEST(AudioChoice, AMixerLibraryThatCannotBeLoadedIsReportedOnceAndSoundsAreRecorded) {
    testsupport::TempDir assets;
    // The file has to exist: the recorder returns the invalid id for a missing one, as the test
    // above shows.
    testsupport::writeFile(assets / "Music/Button.wav", squareWave(2205));
    engine::FileUtils files{assets.path(), assets.path() / "w"};
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> log;
    engine::setLogSink([&log](const std::string& line) { log.push_back(line); });
    for (const std::string library : {"libsixfold-no-such-mixer.so", "libz.so.1"}) {
        SCOPED_TRACE(library);
        // Emptied per library, so the count below covers two attempts with the same name.
        log.clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto audio = engine::createAudioEngine(files, library);
            ASSERT_NE(dynamic_cast<engine::RecordingAudioEngine*>(audio.get()), nullptr);
            EXPECT_NE(audio->play("Music/Button.wav", false, 1.0f), engine::AudioEngine::kInvalidAudioId);
        }
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [&library](const std::string& line) {
                                    return line.find("cannot load the sound mixer " + library) !=
                                           std::string::npos;
                                }),
                  1);
    }
    // The sink writes into the local `log` by reference, so it is replaced before that vector goes
    // away.
    engine::setLogSink({});
}

} // namespace
