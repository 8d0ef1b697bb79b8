/*
 * Builds a working engine around a private temporary directory and drives it by hand. Construction
 * creates the services, installs them, then creates the director and attaches the recorder;
 * destruction takes these down in reverse. Time moves only through step, which advance calls once
 * per frame, while touches, keys and text go straight into the director's dispatchers. Nodes are
 * looked up by name path in the running scene, so a tap or a text query on a missing path reports
 * failure through its result.
 */
#include "engine/testing/TestDriver.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextSource.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sixfold-driver-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs a writable buffer,
    // and the same string then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        errorLog("engine: cannot create a temporary directory for the test driver");
        std::abort();
    }
    return pattern;
}

} // namespace

TestDriver::TestDriver() : TestDriver(Options{}) {}

// writableDir_ is built from tempDir_, which works because tempDir_ is declared, and so
// initialised, first.
TestDriver::TestDriver(Options options) : tempDir_(makeTempDir()), writableDir_(tempDir_ / "writable") {
    std::filesystem::path assetRoot = options.assetRoot;
    if (assetRoot.empty()) {
        assetRoot = tempDir_ / "assets";
        std::filesystem::create_directories(assetRoot);
    }
    clock_ = std::make_unique<ManualClock>(options.wallClockStart);
    random_ = std::make_unique<SeededRandom>(options.seed);
    files_ = std::make_unique<FileUtils>(assetRoot, writableDir_);
    files_->setSearchPaths(options.searchPaths);
    std::function<bool(const std::string&)> canPlay;
    if (options.soundsMustExist) {
        // The raw pointer stays valid for as long as audio_ holds this function: files_ is
        // declared before audio_ and so is destroyed after it.
        canPlay = [files = files_.get()](const std::string& path) {
            return files->isFileExist(path);
        };
    }
    audio_ = std::make_unique<RecordingAudioEngine>(std::move(canPlay));
    settings_ = std::make_unique<SettingsStore>(writableDir_ / kSettingsFileName);
    // Installed before the director is made, so whatever it looks up while being built is already
    // the fresh set.
    installServices(Services{files_.get(), settings_.get(), clock_.get(), random_.get(), audio_.get()});
    director_ = std::make_unique<Director>();
    director_->setFrameSize(options.frameSize);
    recorder_.attach(*director_);
}

TestDriver::~TestDriver() {
    // The hooks are cleared while the director that holds them still exists.
    recorder_.detach();
    // Nodes may still reach the services while they go, so the director goes first.
    director_.reset();
    // Replaces the installed pointers before the members they point to are destroyed, which
    // happens after this body.
    installServices(Services{});
    std::error_code error;
    // This overload reports a failure in error instead of throwing, which would be fatal in a
    // destructor.
    std::filesystem::remove_all(tempDir_, error);
}

void TestDriver::runScene(std::shared_ptr<Scene> scene) {
    director_->replaceScene(std::move(scene));
}

bool TestDriver::launch(Application& application) {
    return application.didFinishLaunching();
}

Scene* TestDriver::scene() const {
    return director_->getRunningScene();
}

void TestDriver::step(double seconds) {
    // The clock goes first, so code run by the director's step already reads the new time.
    clock_->advance(seconds);
    director_->step(static_cast<float>(seconds));
}

void TestDriver::advance(double seconds, double frame) {
    // Whole frames are counted, not summed, so no rounding adds or loses a frame.
    const auto frames = static_cast<long>(seconds / frame + 1e-9);
    // One second in frames of 0.3 runs three whole frames here, then one of about 0.1 below. The
    // 1e-9 lets a quotient such as 5.9999999999 count as six.
    for (long index = 0; index < frames; ++index) {
        step(frame);
    }
    const double rest = seconds - static_cast<double>(frames) * frame;
    if (rest > 1e-9) {
        step(rest);
    }
}

Node* TestDriver::find(std::string_view path) const {
    Scene* root = scene();
    if (root == nullptr || path.empty()) {
        return nullptr;
    }
    if (Node* direct = root->findByPath(path)) {
        return direct;
    }
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    Node* found = nullptr;
    root->forEachInDrawOrder(
        [&](Node& node) {
            // The callback cannot end the walk, so the null test keeps the first match. For
            // "Panel/Start", a Panel without a Start leaves found null, and a later Panel can
            // still supply it.
            if (found == nullptr && node.getName() == first) {
                found = rest.empty() ? &node : node.findByPath(rest);
            }
        },
        false);
    return found;
}

bool TestDriver::tap(std::string_view path) {
    return tap(find(path));
}

bool TestDriver::tap(const Node* node) {
    if (node == nullptr || !node->isVisibleOnScreen()) {
        return false;
    }
    tapAt(node->getWorldCenter());
    // True means that the touch was sent, not that this node took it: the dispatcher is given only
    // a point.
    return true;
}

void TestDriver::tapAt(Vec2 worldPoint) {
    touchDown(worldPoint);
    touchUp(worldPoint);
}

void TestDriver::touchDown(Vec2 worldPoint, int id) {
    director_->touches().touchBegan(id, worldPoint);
}
void TestDriver::touchMove(Vec2 worldPoint, int id) {
    director_->touches().touchMoved(id, worldPoint);
}
void TestDriver::touchUp(Vec2 worldPoint, int id) {
    director_->touches().touchEnded(id, worldPoint);
}

bool TestDriver::pressBack() {
    director_->keys().keyPressed(KeyCode::Back);
    // Only the release decides the result; what the press returned is dropped.
    return director_->keys().keyReleased(KeyCode::Back);
}

bool TestDriver::typeText(std::string_view text) {
    return director_->textInput().insertText(text);
}

bool TestDriver::pressBackspace() {
    return director_->textInput().deleteBackward();
}

bool TestDriver::pressEnter() {
    return director_->textInput().submit();
}

std::optional<std::string> TestDriver::textOf(std::string_view path) const {
    return textOf(find(path));
}

std::optional<std::string> TestDriver::textOf(const Node* node) {
    // The cast gives null for a null node as well as for one that shows no text, so both end as
    // nullopt.
    const auto* source = dynamic_cast<const TextSource*>(node);
    return source != nullptr ? std::optional(source->text()) : std::nullopt;
}

std::vector<std::string> TestDriver::soundsPlayed() const {
    return audio_->playedPaths();
}

void TestDriver::clearRecords() {
    audio_->clear();
    recorder_.clear();
}

bool TestDriver::saveScreenshot(const std::filesystem::path& path) {
    return screenshotter_ && screenshotter_(*director_, path);
}

} // namespace engine
