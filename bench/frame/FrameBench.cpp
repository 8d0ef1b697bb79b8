// The game screen's frame against its floor, measured in the same run: the real game headless
// through a fixed seeded autoplay, and bench-floor drawing the same picture the least costly way.
// Each runs in a process of its own so that their peak memory is their own. Prints the figures
// side by side with their ratios; asserts nothing.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The two readers below fill the first eight fields by position, so moving a field here without
// changing them would put figures under the wrong names.
struct Figures {
    double drawCalls = 0.0;
    double quads = 0.0;
    double submissionMedian = 0.0;
    double submissionP99 = 0.0;
    double updateMax = 0.0;
    double updateCpuMax = 0.0;
    double firstFrameMs = 0.0;
    double peakMegabytes = 0.0;
    // Resident at the end of the run; zero where the run did not say.
    double residentData = 0.0;
    double residentMappedFiles = 0.0;
};

// The whole standard output of `command`, or nothing when it failed.
std::optional<std::string> run(const std::string& command) {
    // popen hands the command to a shell, which is what makes the "2>/dev/null" in the commands
    // work.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    std::array<char, 4096> buffer{};
    // A line longer than the buffer arrives in pieces, which join up again unchanged.
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        output += buffer.data();
    }
    // A non-zero exit status discards the output, even if figures had been printed before the
    // failure.
    if (pclose(pipe) != 0) {
        std::fprintf(stderr, "bench-frame: \"%s\" failed\n", command.c_str());
        return std::nullopt;
    }
    return output;
}

// The number after `key` in `text`, from `from` on.
std::optional<double> numberAfter(const std::string& text, const std::string& key, size_t from = 0) {
    // Takes the first match, so the key must be distinctive from that point on. strtod stops at
    // the first character that cannot belong to a number: "draw calls 7, quads" gives 7. A key
    // with no number behind it gives 0, not an empty result.
    const size_t at = text.find(key, from);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// Unlike the other figures these are optional: without the line both fields keep their zeros and
// the run still counts. Searching from the line's start stops a "data " earlier in the output from
// matching.
void readResident(const std::string& output, const std::string& line, Figures& figures) {
    const size_t at = output.find(line);
    if (at == std::string::npos) {
        return;
    }
    figures.residentData = numberAfter(output, "data ", at).value_or(0.0);
    figures.residentMappedFiles = numberAfter(output, "mapped files ", at).value_or(0.0);
}

std::optional<Figures> floorFigures(const std::string& output) {
    const auto calls = numberAfter(output, "draw calls ");
    const auto quads = numberAfter(output, "quads ");
    const auto median = numberAfter(output, "submission median ");
    const auto p99 = numberAfter(output, "p99 ");
    const auto update = numberAfter(output, "update max ");
    const auto first = numberAfter(output, "first frame ");
    const auto peak = numberAfter(output, "peak memory ");
    // One absent figure rejects the whole run, so no table is printed from partial results.
    if (!calls || !quads || !median || !p99 || !update || !first || !peak) {
        return std::nullopt;
    }
    // The floor prints a single update time, which fills both the wall and the CPU field.
    Figures figures{*calls, *quads, *median, *p99, *update, *update, *first, *peak};
    readResident(output, "floor: resident at the end: ", figures);
    return figures;
}

std::optional<Figures> gameFigures(const std::string& output) {
    // Three line openings serve as anchors, and a figure is searched for from the anchor of its
    // own line. Short keys such as "max " depend on this: from the start of the output they could
    // match another line. A search does not stop at the line's end, so a key dropped from its line
    // may be picked up further down.
    const size_t times = output.find("autoplay: game screen: update");
    const size_t counts = output.find("autoplay: game screen: frames");
    const size_t run = output.find("autoplay: taps");
    if (times == std::string::npos || counts == std::string::npos || run == std::string::npos) {
        return std::nullopt;
    }
    const auto calls = numberAfter(output, "draw calls median ", counts);
    const auto quads = numberAfter(output, "quads median ", counts);
    const auto median = numberAfter(output, "draw submission median ", counts);
    const auto p99 = numberAfter(output, "draw submission p99 ", times);
    const auto update = numberAfter(output, "max ", times);
    const auto updateCpu = numberAfter(output, "update on the main thread's CPU max ", counts);
    const auto first = numberAfter(output, "first frame ", run);
    const auto peak = numberAfter(output, "peak memory ", run);
    if (!calls || !quads || !median || !p99 || !update || !updateCpu || !first || !peak) {
        return std::nullopt;
    }
    Figures figures{*calls, *quads, *median, *p99, *update, *updateCpu, *first, *peak};
    readResident(output, "autoplay: resident at the end: ", figures);
    return figures;
}

void printRow(const char* name, const char* unit, double game, double floor) {
    // A floor of 0, as when the resident line was absent, shows a ratio of 0 in place of a
    // division by zero. A game value of 14 over a floor of 7 shows 2.00.
    const double ratio = floor > 0.0 ? game / floor : 0.0;
    std::printf("%-28s %12.3f %12.3f %8.2f  %s\n", name, game, floor, ratio, unit);
}

// The fallback covers an absent flag or one without a value; a value that is not a number becomes
// 0 through atoi.
int flag(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == name) {
            return std::atoi(argv[i + 1]);
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int taps = flag(argc, argv, "--taps", 400);
    const int seed = flag(argc, argv, "--seed", 17);
    // The two programs are looked for beside this one, whatever the current folder is.
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::string folder = (std::filesystem::temp_directory_path() / "sixfold-bench-frame-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the string holds the real folder name used
    // in the command and the clean-up.
    if (mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "bench-frame: no temporary folder\n");
        return 1;
    }
    // The new, empty data folder keeps progress saved by earlier runs from affecting this one.
    const std::string game = (bin / "sixfold").string() + " --headless --lang en --autoplay " +
                             std::to_string(taps) + " --seed " + std::to_string(seed) + " --data-dir " +
                             folder + " 2>/dev/null";
    const std::optional<std::string> gameOutput = run(game);
    // Starts after the game has ended, so the two do not compete for the processor. No frame count
    // is passed, so the floor draws its default of 600.
    const std::optional<std::string> floorOutput = run((bin / "bench-floor").string() + " 2>/dev/null");
    // Done before the results are checked, so a failed run leaves no folder behind either.
    std::filesystem::remove_all(folder);
    const std::optional<Figures> measured = gameOutput ? gameFigures(*gameOutput) : std::nullopt;
    const std::optional<Figures> floor = floorOutput ? floorFigures(*floorOutput) : std::nullopt;
    if (!measured || !floor) {
        // If both are unreadable, the game is the one named.
        std::fprintf(stderr, "bench-frame: could not read the %s's figures\n", measured ? "floor" : "game");
        return 1;
    }
    std::printf("game screen, autoplay of %d taps (seed %d), against the floor in the same run\n", taps,
                seed);
    std::printf("%-28s %12s %12s %8s\n", "", "game", "floor", "ratio");
    printRow("draw calls per frame", "median", measured->drawCalls, floor->drawCalls);
    printRow("quads per frame", "median", measured->quads, floor->quads);
    printRow("draw submission median", "ms", measured->submissionMedian, floor->submissionMedian);
    printRow("draw submission p99", "ms", measured->submissionP99, floor->submissionP99);
    printRow("update max", "ms", measured->updateMax, floor->updateMax);
    // The floor's update is a few arithmetic steps; its CPU time is its wall time.
    printRow("update max, main thread CPU", "ms", measured->updateCpuMax, floor->updateCpuMax);
    printRow("start-up to first frame", "ms", measured->firstFrameMs, floor->firstFrameMs);
    printRow("peak memory", "MB", measured->peakMegabytes, floor->peakMegabytes);
    printRow("  resident data at the end", "MB", measured->residentData, floor->residentData);
    printRow("  resident code and files", "MB", measured->residentMappedFiles, floor->residentMappedFiles);
    return 0;
}
