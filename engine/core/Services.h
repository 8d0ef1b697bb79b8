#pragma once

namespace engine {

class AudioEngine;
class Clock;
class FileUtils;
class Random;
class SettingsStore;

// The process-wide platform services. The composition root (the app, or a test fixture) owns them
// and installs them here once; the game's singleton managers pick them up at their first use.
struct Services {
    FileUtils* files = nullptr;
    SettingsStore* settings = nullptr;
    Clock* clock = nullptr;
    Random* random = nullptr;
    AudioEngine* audio = nullptr;
};

// The installed services. Reading one that was never installed is a programming error and aborts.
const Services& services();
FileUtils& files();
SettingsStore& settings();
Clock& clock();
Random& random();
AudioEngine& audio();

// Replaces the installed set (pass a default-constructed Services to clear it).
void installServices(const Services& installed);

} // namespace engine
