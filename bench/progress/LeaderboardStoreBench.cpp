// The leaderboard store with 1,000,000 players: opening, one report, the top 100 with the total,
// one rank, and the memory the store holds above its file's data.
// Each figure is the median of three runs; the first run after opening starts with a cold cache.
#include "engine/core/Random.h"
#include "game/services/LeaderboardStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int64_t kPlayers = 1'000'000;
constexpr const char* kBoard = "Ranking_list";
// Operations run before the memory is read again: reports, ranks and pages, as a busy server sees.
constexpr int kMeasuredOperations = 8'000;

std::string playerId(int64_t n) {
    return "player-" + std::to_string(n);
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double megabytesOnDisk(const std::filesystem::path& file) {
    double bytes = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file.string() + suffix, error);
        bytes += error ? 0.0 : static_cast<double>(size);
    }
    return bytes / (1024.0 * 1024.0);
}

double secondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Built once per run: a million players with scores spread like a casual game's, most of them low.
struct Fixture {
    testsupport::TempDir dir;
    std::filesystem::path file = dir / "leaderboard.db";
    std::unique_ptr<LeaderboardStore> store;
    engine::SeededRandom random{2024};

    Fixture() {
        const auto started = std::chrono::steady_clock::now();
        store = LeaderboardStore::open(file);
        {
            std::vector<LeaderboardStore::Report> reports;
            reports.reserve(kPlayers);
            for (int64_t n = 0; n < kPlayers; ++n) {
                const uint32_t a = random.below(20'000);
                const uint32_t b = random.below(20'000);
                reports.push_back({playerId(n), "Player " + std::to_string(n), int64_t{a} * b / 1'000});
            }
            if (!store || !store->reportScores(kBoard, reports)) {
                std::fprintf(stderr, "cannot build the fixture\n");
                std::abort();
            }
        }
        std::fprintf(stderr, "fixture: %lld players written in %.1f s\n", static_cast<long long>(kPlayers),
                     secondsSince(started));

        // The memory before opening, with what building the file left on the heap handed back.
        store.reset();
        malloc_trim(0);
        const double before = residentMegabytes();
        const auto reopenStarted = std::chrono::steady_clock::now();
        store = LeaderboardStore::open(file);
        const double reopen = secondsSince(reopenStarted);
        const double afterOpen = residentMegabytes() - before;
        for (int n = 0; n < kMeasuredOperations; ++n) {
            const int64_t player = random.below(kPlayers);
            switch (n % 4) {
            case 0:
                store->reportScore(
                    kBoard, {playerId(player), "Player " + std::to_string(player), random.below(400'000)});
                break;
            case 1:
                benchmark::DoNotOptimize(store->entryOf(kBoard, playerId(player)));
                break;
            case 2:
                benchmark::DoNotOptimize(store->page(kBoard, 0, 100));
                break;
            default:
                benchmark::DoNotOptimize(store->page(kBoard, player, 1));
                break;
            }
        }
        const double afterOperations = residentMegabytes() - before;
        const double onDisk = megabytesOnDisk(file);
        std::fprintf(stderr, "fixture: reopened with %lld players in %.1f ms\n",
                     static_cast<long long>(kPlayers), reopen * 1000.0);
        std::fprintf(stderr,
                     "store memory: %.1f MB after opening, %.1f MB after %d operations; file %.1f MB; "
                     "above the file's data %+.1f MB\n",
                     afterOpen, afterOperations, kMeasuredOperations, onDisk, afterOperations - onDisk);
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

// Closing is not timed: the last connection copies the log back into the file.
void OpenTheStore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.store.reset();
        state.ResumeTiming();
        f.store = LeaderboardStore::open(f.file);
        if (!f.store || f.store->playerCount(kBoard) < kPlayers) {
            state.SkipWithError("the store did not open whole");
            break;
        }
    }
}
BENCHMARK(OpenTheStore)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void ReportOneScore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const int64_t n = f.random.below(kPlayers);
        benchmark::DoNotOptimize(f.store->reportScore(
            kBoard, {playerId(n), "Player " + std::to_string(n), f.random.below(400'000)}));
    }
}
BENCHMARK(ReportOneScore)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The one report in kChangesPerFold that rewrites the chunks of counts the log touched since the
// last fold: the longest a report takes. New players, so that every report changes the counts.
void ReportThatFoldsTheCountChanges(benchmark::State& state) {
    Fixture& f = fixture();
    static int64_t next = 0; // over the repetitions too: every one of them a new player
    const auto newPlayers = [&](size_t count) {
        std::vector<LeaderboardStore::Report> reports;
        for (size_t n = 0; n < count; ++n, ++next) {
            reports.push_back({"newcomer-" + std::to_string(next), "Newcomer", f.random.below(400'000)});
        }
        return reports;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // The first batch ends with a fold; the second leaves the log one change short of the next.
        f.store->reportScores(kBoard, newPlayers(LeaderboardStore::kChangesPerFold));
        f.store->reportScores(kBoard, newPlayers(LeaderboardStore::kChangesPerFold - 1));
        const std::vector<LeaderboardStore::Report> last = newPlayers(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.store->reportScore(kBoard, last[0]));
    }
}
BENCHMARK(ReportThatFoldsTheCountChanges)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Reports that arrive together share one commit; the figure is per report.
void ReportScoresSharingACommit(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<LeaderboardStore::Report> reports(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (auto& report : reports) {
            const int64_t n = f.random.below(kPlayers);
            report = {playerId(n), "Player " + std::to_string(n), f.random.below(400'000)};
        }
        benchmark::DoNotOptimize(f.store->reportScores(kBoard, reports));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReportScoresSharingACommit)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void FetchTop100WithTotal(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto page = f.store->page(kBoard, 0, 100);
        benchmark::DoNotOptimize(page);
        if (page.entries.size() != 100 || page.total != kPlayers) {
            state.SkipWithError("wrong page");
        }
    }
}
BENCHMARK(FetchTop100WithTotal)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void FetchOnePlayersRank(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto entry = f.store->entryOf(kBoard, playerId(f.random.below(kPlayers)));
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(FetchOnePlayersRank)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The page just behind a player deep in the list, as the "behind me" request asks.
void FetchTheEntryBehindAPlayer(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto page = f.store->page(kBoard, f.random.below(kPlayers), 1);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(FetchTheEntryBehindAPlayer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
