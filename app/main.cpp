#include "app/AppRoot.h"
#include "app/CommandLine.h"
#include "engine/platform/MallocTuning.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
    AppRoot root(options, processStart);
    return root.run();
}
