// The leaderboard store with 1,000,000 players: one report, the top 100 with the total, one rank.
// Each figure is the median of three runs; the first run after opening starts with a cold cache.
#include "engine/core/Random.h"
#include "game/services/LeaderboardStore.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int64_t kPlayers = 1'000'000;
constexpr const char* kBoard = "Ranking_list";

std::string playerId(int64_t n) {
    return "player-" + std::to_string(n);
}

// Built once per run: a million players with scores spread like a casual game's, most of them low.
struct Fixture {
    testsupport::TempDir dir;
    std::unique_ptr<LeaderboardStore> store;
    engine::SeededRandom random{2024};

    Fixture() {
        const auto started = std::chrono::steady_clock::now();
        store = LeaderboardStore::open(dir / "leaderboard.db");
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
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "fixture: %lld players written in %.1f s\n", static_cast<long long>(kPlayers),
                     seconds);

        const auto reopenStarted = std::chrono::steady_clock::now();
        store.reset();
        store = LeaderboardStore::open(dir / "leaderboard.db");
        const double reopen =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - reopenStarted).count();
        std::fprintf(stderr, "fixture: reopened and ranks rebuilt in %.2f s\n", reopen);
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void ReportOneScore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const int64_t n = f.random.below(kPlayers);
        benchmark::DoNotOptimize(f.store->reportScore(
            kBoard, {playerId(n), "Player " + std::to_string(n), f.random.below(400'000)}));
    }
}
BENCHMARK(ReportOneScore)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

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
