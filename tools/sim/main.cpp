/*
 * Runs the command-line simulator: it parses the arguments, then either replays a record file or
 * plays the requested games and prints a summary line. Output files are opened before the first
 * game, so a bad path fails before any play. Each game's result goes to the summary, its turns to
 * the trace through the sink, and its record to the record file. The exit status is 2 for refused
 * arguments, 1 for a failing file or an unproven record, and 0 otherwise.
 */
#include "tools/sim/GameSimulator.h"
#include "tools/sim/RecordFile.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimSummary.h"
#include "tools/sim/TraceWriter.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    SimOptionsResult parsed = parseSimOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "sixfold-sim: %s\n%s", parsed.error.c_str(), simUsage().c_str());
        return 2;
    }
    const SimOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(simUsage().c_str(), stdout);
        return 0;
    }

    // Replay returns from here, so --games, --trace and --record have no effect beside it.
    if (!options.replayPath.empty()) {
        std::ifstream records(options.replayPath);
        if (!records) {
            std::fprintf(stderr, "sixfold-sim: cannot read '%s'\n", options.replayPath.c_str());
            return 1;
        }
        return replayRecordFile(records, std::cout) ? 0 : 1;
    }

    std::FILE* trace = nullptr;
    if (!options.tracePath.empty()) {
        trace = std::fopen(options.tracePath.c_str(), "w");
        if (trace == nullptr) {
            std::fprintf(stderr, "sixfold-sim: cannot write the trace to '%s'\n", options.tracePath.c_str());
            return 1;
        }
    }
    std::ofstream records;
    if (!options.recordPath.empty()) {
        records.open(options.recordPath);
        if (!records) {
            std::fprintf(stderr, "sixfold-sim: cannot write the records to '%s'\n",
                         options.recordPath.c_str());
            return 1;
        }
    }
    // Stays empty without a trace, the same as playGame's default argument.
    GameSimulator::TurnSink sink;
    if (trace != nullptr) {
        sink = [trace](const TurnRecord& record) {
            std::string line = traceLine(record);
            std::fwrite(line.data(), 1, line.size(), trace);
        };
    }

    GameSimulator simulator(options.seed, options.policy);
    SimSummary summary;
    auto start = std::chrono::steady_clock::now();
    for (int game = 1; game <= options.games; ++game) {
        if (records.is_open()) {
            // A new record for each game, so no steps carry over from the one before.
            GameRecord record;
            summary.add(simulator.playGame(game, sink, &record));
            records << writeGameRecord(record) << '\n';
        } else {
            summary.add(simulator.playGame(game, sink));
        }
    }
    // Taken before the files are closed, so the rate includes writes made during play but not the
    // final flush.
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    if (trace != nullptr) {
        bool failed = std::ferror(trace) != 0;
        // fclose stands first in the expression so that it runs even after an earlier write error.
        // It also flushes the buffer, so a full disk may only show up here.
        failed = std::fclose(trace) != 0 || failed;
        if (failed) {
            std::fprintf(stderr, "sixfold-sim: writing the trace to '%s' failed\n",
                         options.tracePath.c_str());
            return 1;
        }
    }
    if (records.is_open()) {
        records.close();
        // Closing flushes the stream, and errors from earlier writes stay set, so this one check
        // covers the whole file.
        if (records.fail()) {
            std::fprintf(stderr, "sixfold-sim: writing the records to '%s' failed\n",
                         options.recordPath.c_str());
            return 1;
        }
    }
    std::printf("%s\n", summary.line(options.policy, options.seed, elapsed.count()).c_str());
    return 0;
}
