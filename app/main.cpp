#include "app/AppRoot.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/platform/MallocTuning.h"
#include "engine/platform/QuitSignals.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// A window needs a display server; without one SDL would find no video driver to use. A chosen
// SDL_VIDEODRIVER (offscreen, kmsdrm) is the user's own call.
bool hasDisplay() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

} // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    engine::tuneMallocForFrames();
    const CommandLine options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
    case CommandLine::Action::Help:
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("sixfold %s\n", SIXFOLD_VERSION);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "sixfold: %s\n%s", options.error.c_str(), CommandLine::usage());
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    if (!options.headless && !hasDisplay()) {
        std::fputs("sixfold: no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set "
                   "(start it from a desktop session, or run offscreen with --headless)\n",
                   stderr);
        return 1;
    }
    engine::setLogThreshold(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    // Before anything starts SDL: a signal during start-up is kept for the frame loop, where SDL's own
    // handler would queue a quit event that opening the window then drops.
    engine::QuitSignals::install();
    AppRoot root(options, processStart);
    return root.run();
}
