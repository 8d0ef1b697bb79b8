/*
 * Writes each accepted request to a log and keeps a map of the sounds that would be sounding now.
 * Apart from play, the logged calls are written down before the id is looked up, so a call with an
 * unknown id appears in the log but changes no sound. Muting is a flag only and is not logged.
 */
#include "engine/audio/RecordingAudioEngine.h"

namespace engine {

RecordingAudioEngine::RecordingAudioEngine(std::function<bool(const std::string&)> canPlay)
    : canPlay_(std::move(canPlay)) {}

int RecordingAudioEngine::play(const std::string& path, bool loop, float volume) {
    // Without a canPlay_ function every path but the empty one is accepted. A refused path goes to
    // missing_ alone: it makes no log entry and uses up no id.
    if (path.empty() || (canPlay_ && !canPlay_(path))) {
        missing_.push_back(path);
        return kInvalidAudioId;
    }
    // Ids count up from 0 and are not reused, not even after clear.
    const int id = nextId_++;
    calls_.push_back(Call{Op::Play, path, id, loop, volume});
    active_[id] = Sound{path, loop, false, volume};
    return id;
}

void RecordingAudioEngine::stop(int id) {
    calls_.push_back(Call{Op::Stop, {}, id, false, 1.0f});
    active_.erase(id);
}

void RecordingAudioEngine::pause(int id) {
    calls_.push_back(Call{Op::Pause, {}, id, false, 1.0f});
    if (auto found = active_.find(id); found != active_.end()) {
        found->second.paused = true;
    }
}

void RecordingAudioEngine::resume(int id) {
    calls_.push_back(Call{Op::Resume, {}, id, false, 1.0f});
    if (auto found = active_.find(id); found != active_.end()) {
        found->second.paused = false;
    }
}

void RecordingAudioEngine::stopAll() {
    calls_.push_back(Call{Op::StopAll, {}, kInvalidAudioId, false, 1.0f});
    active_.clear();
}

void RecordingAudioEngine::pauseAll() {
    calls_.push_back(Call{Op::PauseAll, {}, kInvalidAudioId, false, 1.0f});
    for (auto& [id, sound] : active_) {
        sound.paused = true;
    }
}

void RecordingAudioEngine::resumeAll() {
    calls_.push_back(Call{Op::ResumeAll, {}, kInvalidAudioId, false, 1.0f});
    for (auto& [id, sound] : active_) {
        sound.paused = false;
    }
}

void RecordingAudioEngine::setVolume(int id, float volume) {
    calls_.push_back(Call{Op::SetVolume, {}, id, false, volume});
    if (auto found = active_.find(id); found != active_.end()) {
        found->second.volume = volume;
    }
}

void RecordingAudioEngine::preload(const std::string& path) {
    calls_.push_back(Call{Op::Preload, path, kInvalidAudioId, false, 1.0f});
}

// Nothing is loaded here, so the call is only logged and active_ stays as it is.
void RecordingAudioEngine::uncacheAll() {
    calls_.push_back(Call{Op::UncacheAll, {}, kInvalidAudioId, false, 1.0f});
}

std::vector<std::string> RecordingAudioEngine::playedPaths() const {
    std::vector<std::string> paths;
    for (const Call& call : calls_) {
        if (call.op == Op::Play) {
            paths.push_back(call.path);
        }
    }
    return paths;
}

// Only the two records are emptied. Sounds in active_ live on, so one started before clear can
// still be stopped by its id.
void RecordingAudioEngine::clear() {
    calls_.clear();
    missing_.clear();
}

} // namespace engine
