// Loads an arbitrary "userdata.dt" into UserData and reads every getter. The first byte chooses
// whether the rest is the file as it stands (mostly damaged files) or a plain document that is
// protected first (so the document reader itself is reached).
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"
#include "game/progress/UserData.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Owns the services that the game code reaches through installServices(). That call gets plain
// pointers to these members, so the object must outlive every use of them; the entry point keeps
// it in a static.
struct Environment {
    Environment() {
        // mkdtemp() replaces the X characters in place, so the pattern has to be a writable string
        // and afterwards holds the real directory name.
        std::string pattern = (std::filesystem::temp_directory_path() / "sixfold-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = pattern;
        files = std::make_unique<engine::FileUtils>(root / "assets", root / "writable");
        settings = std::make_unique<engine::SettingsStore>(root / "writable" / "settings.json");
        engine::installServices({files.get(), settings.get(), &clock, &random, &audio});
        engine::setLogSink([](const std::string&) {}); // one line per damaged file would flood the output
    }
    ~Environment() {
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<engine::SettingsStore> settings;
    engine::ManualClock clock;
    // A fixed seed starts each process with the same random sequence.
    engine::SeededRandom random{1};
    engine::RecordingAudioEngine audio;
};

// Adds the results up so that every call has a used value. The ids 0 to 7 are read whether or not
// the document mentions them.
long long readEveryGetter(UserData& data) {
    long long sum = data.getHP() + data.getMaxHP() + static_cast<long long>(data.getLastLostHPTime()) +
                    data.getCheckedPlayerID(1) + data.getThemesColor() + data.getReceiveScoreRewardsTag() +
                    data.getClearUpTwoTag() + data.getClearUpThreeTag() + data.getClearUpFourTag() +
                    data.getClearUpTwoNum() + data.getClearUpThreeNum() + data.getClearUpFourNum() +
                    data.getAccumulativeSynthesisTag() + data.getAccumulativeSynthesisMax() +
                    data.getUserUnlockThemesNum() + data.getIsReceiveAllThemes() + data.getIsConcernWechat() +
                    data.getUserAdsTime() + data.getAccessGameTime() + data.getHighScore(1);
    for (int id = 0; id <= 7; ++id) {
        sum += data.getPlayerWatchedVideos(id) + data.isPlayerUnlocked(id);
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Built on the first input and reused for later ones, so there is one temporary directory per
    // process.
    static Environment environment;
    if (size == 0) {
        return 0;
    }
    // The first byte is only a switch and never reaches the file: 01 followed by "{}" stores "{}"
    // encrypted, 00 followed by "{}" stores it as it is.
    const std::string rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const std::string file = (bytes[0] & 1) != 0 ? EncryptUtil::encrypt(rest) : rest;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before UserData is asked for. Truncating removes the previous input's content.
    std::ofstream(environment.files->writablePath() / UserData::kFileName, std::ios::binary | std::ios::trunc)
        << file;

    // Must come before getInstance(), so that data from the previous input is not read again.
    GameSingletons::resetForTesting();
    UserData& data = *UserData::getInstance();
    long long sum = readEveryGetter(data);
    // In-memory writes over whatever the document held, then every getter again.
    data.setPlayerWatchedVideos(3, 1);
    data.unlockPlayer(4);
    data.setCheckedPlayerID(2);
    data.setLastLostHPTime(5.0);
    sum += readEveryGetter(data);
    sum += static_cast<long long>(data.document().toStyledString().size());
    // Using the sum in the result keeps the getter calls from being optimised away.
    return sum == LLONG_MIN ? 1 : 0;
}
