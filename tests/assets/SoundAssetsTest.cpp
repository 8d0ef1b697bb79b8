// The shipped sounds decode through SDL_mixer, have lengths that suit their use, sit at the levels
// we mix for, and the theme music plays to its very end and from its very start, so its loop has
// no gap (the music is rendered as a circle, so the seam itself is continuous).
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kAssets = SIXFOLD_ASSET_DIR;
constexpr int kRate = 44100;

const std::vector<std::string> kThemes = {"Red", "Orange", "Yellow", "Blue", "Purple", "Green"};

const std::vector<std::string> kEffects = {
    "Music/Button.mp3",     "Music/Click.mp3",     "Music/move.mp3",       "Music/combine_2.mp3",
    "Music/combine_3.mp3",  "Music/combine_4.mp3", "Music/combine_5.mp3",  "Music/Boom.mp3",
    "Music/eliminate.mp3",  "Music/showBlock.mp3", "Music/ThemesTurn.mp3", "Music/Throw.mp3",
    "Music/Unlock.mp3",     "Music/addhp.mp3",     "Music/NewRecord.mp3",  "Music/Over.mp3",
    "Music/Block_Turn.mp3",
};

// Each character's two voice lines and its start cry; Purple's lines are spelled with a small t.
std::vector<std::string> voicePaths() {
    std::vector<std::string> paths;
    for (const std::string& theme : kThemes) {
        const std::string talk = theme == "Purple" ? "_talk_" : "_Talk_";
        paths.push_back("Music/" + theme + talk + "1.mp3");
        paths.push_back("Music/" + theme + talk + "2.mp3");
        paths.push_back("Music/" + theme + "_Start.mp3");
    }
    return paths;
}

std::vector<std::string> musicPaths() {
    std::vector<std::string> paths;
    for (const std::string& theme : kThemes) {
        paths.push_back("Music/BGM_" + theme + ".mp3");
    }
    return paths;
}

struct Levels {
    double seconds = 0;
    double peakDb = -200;
    double rmsDb = -200;
};

double toDb(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-10));
}

double rms(std::span<const int16_t> samples) {
    double sum = 0;
    for (int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

// Opens a dummy output in the format we analyse: 16-bit mono at 44.1 kHz, so a decoded chunk is
// the file's own samples.
class SoundAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0); // never a real device, even when run by hand
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    static std::vector<int16_t> decode(const std::string& path) {
        Mix_Chunk* chunk = Mix_LoadWAV((kAssets / path).string().c_str());
        if (chunk == nullptr) {
            ADD_FAILURE() << path << ": " << Mix_GetError();
            return {};
        }
        std::vector<int16_t> samples(chunk->alen / sizeof(int16_t));
        SDL_memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(int16_t));
        Mix_FreeChunk(chunk);
        return samples;
    }

    static Levels measure(const std::string& path) {
        const std::vector<int16_t> samples = decode(path);
        Levels levels;
        levels.seconds = static_cast<double>(samples.size()) / kRate;
        int peak = 0;
        for (int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        levels.peakDb = toDb(peak / 32768.0);
        levels.rmsDb = toDb(rms(samples));
        return levels;
    }
};

TEST_F(SoundAssets, EffectsAndVoicesAreShortAndLouderThanTheMusic) {
    double loudestMusicPeak = -200;
    for (const std::string& path : musicPaths()) {
        loudestMusicPeak = std::max(loudestMusicPeak, measure(path).peakDb);
    }
    std::vector<std::string> shortSounds = kEffects;
    for (const std::string& path : voicePaths()) {
        shortSounds.push_back(path);
    }
    for (const std::string& path : shortSounds) {
        SCOPED_TRACE(path);
        const Levels levels = measure(path);
        EXPECT_GE(levels.seconds, 0.04);
        EXPECT_LE(levels.seconds, 2.5);
        EXPECT_GE(levels.peakDb, loudestMusicPeak + 4.0);
        EXPECT_LE(levels.peakDb, -0.1) << "clipped";
        EXPECT_GE(levels.rmsDb, -30.0) << "too quiet to hear over the music";
    }
}

TEST_F(SoundAssets, ThemeMusicIsALongLoopWithoutGap) {
    for (const std::string& path : musicPaths()) {
        SCOPED_TRACE(path);
        Mix_Music* music = Mix_LoadMUS((kAssets / path).string().c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        EXPECT_GE(Mix_MusicDuration(music), 30.0);
        Mix_FreeMusic(music);

        const std::vector<int16_t> samples = decode(path);
        ASSERT_GE(samples.size(), static_cast<size_t>(30 * kRate));
        const std::span<const int16_t> all(samples);
        const size_t edge = kRate / 50; // 20 ms
        // The music runs right up to its end and starts at once: no fade, no encoder silence.
        EXPECT_GE(toDb(rms(all.first(edge))), -60.0);
        EXPECT_GE(toDb(rms(all.last(edge))), -60.0);
    }
}

TEST_F(SoundAssets, TheSoundFolderHoldsExactlyTheGameSounds) {
    std::set<std::string> expected(kEffects.begin(), kEffects.end());
    for (const std::string& path : voicePaths()) {
        expected.insert(path);
    }
    for (const std::string& path : musicPaths()) {
        expected.insert(path);
    }
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "Music")) {
        found.insert("Music/" + entry.path().filename().string());
    }
    EXPECT_EQ(found, expected);
}

} // namespace
