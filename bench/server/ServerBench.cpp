// sixfold-server with a board of 1,000,000 players, on each store: client threads on loopback send
// validated reports, then ask for the top 100, then for their own rank, each for a fixed time.
// Prints reports per second, p50 and p99 latency of each request, and the server process's own CPU
// time per validated report.
//
//   bench-server [--seconds S] [--threads N] [--players N]
#include "game/services/LeaderboardStore.h"
#include "server/replay/ReplayCheck.h"
#include "server/store/RedisConnection.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/ServiceProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using servertest::RecordedGame;

// Times a real server process over HTTP on two stores, one after the other. main() records a set
// of games, times their replay in this process, then fills a SQLite file and later a Redis
// instance with the same players and scores. The preload writes straight to the store, so it has
// to finish before benchStore() starts the server on it. benchStore() then registers players and
// runs three phases through runPhase(), in which each thread has its own connection and its own
// list of latencies.
constexpr const char* kBoard = "sixfold_ranking";

// The time is per phase, so the defaults measure for about 3 s * 3 phases * 2 stores = 18 s,
// besides the preloads.
struct Options {
    double seconds = 3;
    int threads = 8;
    int64_t players = 1'000'000;
};

// A casual game's spread of scores: most low, a few high.
int64_t preloadScore(uint64_t n) {
    // Depends on n alone, so both stores get the same scores, from 0 to 399,960. Multiplying two
    // spread values is what makes low scores common. For n = 1, a = 15,761 and b = 510, which
    // gives 8,038,110 / 1,000 = 8,038.
    const uint64_t a = (n * 2654435761u) % 20'000;
    const uint64_t b = (n * 40503u + 7) % 20'000;
    return static_cast<int64_t>(a * b / 1'000);
}

// Writes the whole board with one reportScores() call. The store is local, so this process has let
// go of it by the time the server opens the file.
void preloadSqlite(const std::filesystem::path& file, int64_t players) {
    auto store = LeaderboardStore::open(file);
    std::vector<LeaderboardStore::Report> reports;
    reports.reserve(static_cast<size_t>(players));
    for (int64_t n = 0; n < players; ++n) {
        reports.push_back({"preload-" + std::to_string(n), "Player " + std::to_string(n),
                           preloadScore(static_cast<uint64_t>(n))});
    }
    if (!store || !store->reportScores(kBoard, reports)) {
        std::fprintf(stderr, "bench-server: cannot preload the SQLite board\n");
        std::exit(1);
    }
}

// The same layout the Redis store writes: a member "<seq>:<id>" per player and its hash.
void preloadRedis(int port, int64_t players) {
    // ARGV holds the first player's number, then a score and a nickname per player. With first =
    // 2000, i = 4 gives n = 2001 and a member that starts with 00000000000007d2, the hex of 2002.
    // Scores are negated so that ascending order puts the highest first. Redis orders equal scores
    // by member text, and the zero padding makes that the same as numeric order, so on a tie the
    // earlier player comes first.
    static const RedisScript kBatch(R"lua(
local first = tonumber(ARGV[1])
for i = 2, #ARGV, 2 do
  local n = first + (i - 2) / 2
  local id = 'preload-' .. n
  local member = string.format('%016x', n + 1) .. ':' .. id
  redis.call('ZADD', KEYS[1], -tonumber(ARGV[i]), member)
  redis.call('HSET', 'sixfold:player:' .. id, 'nickname', ARGV[i + 1], 'm:' .. KEYS[2], member)
end
return 1
)lua");
    RedisConnection redis("127.0.0.1", port, std::chrono::seconds(30));
    // Bounds a script call to 4,001 arguments; a million players take 500 calls. The std::min
    // below cuts the last batch short when the count doesn't divide evenly.
    constexpr int64_t kBatchSize = 2000;
    for (int64_t first = 0; first < players; first += kBatchSize) {
        std::vector<std::string> arguments{std::to_string(first)};
        for (int64_t n = first; n < std::min(players, first + kBatchSize); ++n) {
            arguments.push_back(std::to_string(preloadScore(static_cast<uint64_t>(n))));
            arguments.push_back("Player " + std::to_string(n));
        }
        // KEYS[1] is the sorted set, while KEYS[2] is the bare board name, from which the script
        // builds the hash field that points back to the member.
        redis.script(kBatch, {std::string("sixfold:board:") + kBoard, kBoard}, arguments);
    }
    // The members above used the numbers 1 to players, so the counter is moved past them.
    redis.command({"SET", "sixfold:seq", std::to_string(players + 1)});
}

// The CPU time (user + system) a process has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name sits in brackets and may itself contain spaces or brackets, so the split
    // starts after the last ')'. Skipping two characters leaves the text at the third field, which
    // is why the index below starts at 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int index = 3; fields >> field; ++index) {
        // Fields 14 and 15 are user and system time in clock ticks; at 100 ticks a second, a sum
        // of 250 is 2.5 s.
        if (index == 14) {
            user = std::stoull(field);
        } else if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Here done counts successful requests only, while the percentiles, in milliseconds, cover failed
// ones too. The seconds are wall time.
struct Phase {
    int64_t done = 0;
    int64_t failed = 0;
    double seconds = 0;
    double p50 = 0;
    double p99 = 0;
};

// Runs `request` from every thread for the phase's time; `request(thread, i)` returns true on success.
template <typename Request> Phase runPhase(const Options& options, Request request) {
    // A list per thread needs no lock, as the outer vector keeps its size while the threads run.
    // The failure count is shared and therefore atomic.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(options.threads));
    std::atomic<int64_t> failed{0};
    const auto started = Clock::now();
    const auto end = started + std::chrono::duration<double>(options.seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < options.threads; ++t) {
        threads.emplace_back([&, t] {
            // The deadline is checked before a request is sent, so one already under way still
            // finishes and is counted.
            for (int64_t i = 0; Clock::now() < end; ++i) {
                const auto sent = Clock::now();
                // All threads call the same request object at once, so whatever it changes has to
                // be kept apart by t.
                const bool ok = request(t, i);
                latencies[static_cast<size_t>(t)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                failed += ok ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    Phase phase;
    // Measured after the joins, because the last requests can run past the planned end; rates
    // divide by this time, not by options.seconds.
    phase.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (const auto& list : latencies) {
        all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    phase.done = static_cast<int64_t>(all.size()) - failed;
    phase.failed = failed;
    if (!all.empty()) {
        // Picks by index from the sorted list: of 1,000 samples, p50 is number 500 and p99 number
        // 990, counting from 0. With no samples both stay 0.
        phase.p50 = all[all.size() / 2];
        phase.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return phase;
}

// Runs the phases in a fixed order, reports first, so the two reading phases see the board with
// those reports in it. The store has to be filled, and for Redis running, before the call.
void benchStore(const char* name, const std::vector<std::string>& storeFlags, const Options& options,
                const testsupport::TempDir& dir, const std::vector<RecordedGame>& games) {
    servertest::ServerProcess server(dir.path(), [&] {
        std::vector<std::string> flags = storeFlags;
        // The limits are set far up so that the figures show the server's work and not its
        // throttling. It gets two threads per client thread, 16 for the default 8.
        flags.insert(flags.end(), {"--rate", "1000000", "--register-rate", "1000000", "--threads",
                                   std::to_string(options.threads * 2)});
        return flags;
    }());
    server.start();

    // Each thread reports as players of its own, in turn.
    constexpr int kPlayersPerThread = 16;
    // Registration happens before any phase, so it is in none of the figures. With 8 threads it
    // makes 8 * 16 = 128 players.
    std::vector<std::vector<std::string>> tokens(static_cast<size_t>(options.threads));
    servertest::TestClient registrar(server.port());
    for (auto& list : tokens) {
        for (int p = 0; p < kPlayersPerThread; ++p) {
            list.push_back(registrar.registerPlayer("Bench " + std::to_string(p)).token);
        }
    }
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int t = 0; t < options.threads; ++t) {
        // Kept-alive connections leave the cost of connecting out of most requests, and no-delay
        // stops small requests from being held back to be merged.
        clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.port()));
        clients.back()->set_keep_alive(true);
        clients.back()->set_tcp_nodelay(true);
    }
    // Goes round the thread's own tokens: with 16 of them, request 17 uses token 1.
    auto headers = [&](int t, int64_t i) {
        const auto& list = tokens[static_cast<size_t>(t)];
        return httplib::Headers{{"Authorization", "Bearer " + list[static_cast<size_t>(i) % list.size()]}};
    };

    // Read after the registrations, so their CPU time isn't charged to the reports.
    const double cpuBefore = cpuSeconds(server.pid());
    const Phase reports = runPhase(options, [&](int t, int64_t i) {
        // Threads start seven games apart and wrap round: with 64 games, thread 7 at i = 20 sends
        // game 69 % 64 = 5.
        const RecordedGame& game = games[static_cast<size_t>(t * 7 + i) % games.size()];
        const auto answer =
            clients[static_cast<size_t>(t)]->Post((std::string("/boards/") + kBoard + "/scores").c_str(),
                                                  headers(t, i), game.record, "application/json");
        // The answer is empty when the request got no response, so it is tested before its status
        // is read.
        return answer && answer->status == 200;
    });
    // Microseconds per successful report: 12 s of CPU over 60,000 reports is 200 us. The CPU time
    // of failed requests is in the sum as well.
    const double cpuPerReport =
        (cpuSeconds(server.pid()) - cpuBefore) / static_cast<double>(reports.done) * 1e6;
    const Phase top = runPhase(options, [&](int t, int64_t i) {
        const auto answer = clients[static_cast<size_t>(t)]->Get(
            (std::string("/boards/") + kBoard + "?start=0&count=100").c_str(), headers(t, i));
        return answer && answer->status == 200;
    });
    // The address names no player; only the token in the header does.
    const Phase own = runPhase(options, [&](int t, int64_t i) {
        const auto answer = clients[static_cast<size_t>(t)]->Get(
            (std::string("/boards/") + kBoard + "?start=0&count=1").c_str(), headers(t, i));
        return answer && answer->status == 200;
    });

    std::printf(
        "%-7s validated reports: %8.0f /s (p50 %.3f ms, p99 %.3f ms, %lld failed), server CPU %.1f us "
        "per report\n",
        name, static_cast<double>(reports.done) / reports.seconds, reports.p50, reports.p99,
        static_cast<long long>(reports.failed), cpuPerReport);
    std::printf("%-7s top 100:           %8.0f /s (p50 %.3f ms, p99 %.3f ms, %lld failed)\n", name,
                static_cast<double>(top.done) / top.seconds, top.p50, top.p99,
                static_cast<long long>(top.failed));
    std::printf("%-7s own rank:          %8.0f /s (p50 %.3f ms, p99 %.3f ms, %lld failed)\n", name,
                static_cast<double>(own.done) / own.seconds, own.p50, own.p99,
                static_cast<long long>(own.failed));
    // Shows the first store's lines before the long second preload, even when the output goes to a
    // file or a pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Flags are read in pairs: an unknown flag is skipped along with its value, and a last flag
    // with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            options.seconds = std::stod(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--threads") == 0) {
            options.threads = std::stoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--players") == 0) {
            options.players = std::stoll(argv[i + 1]);
        }
    }

    std::vector<RecordedGame> games;
    size_t steps = 0;
    // Fixed seeds, so both stores and the replay timing get the same games.
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        games.push_back(servertest::recordedGame(seed));
        steps += games.back().record.size();
    }
    std::printf("records: 64 greedy games, %zu bytes each on average\n", steps / games.size());
    {
        // The floor of a validated report: reading and replaying its record, in this process.
        const ReplayCheck check;
        constexpr int kRounds = 10;
        const auto started = Clock::now();
        int proven = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (const RecordedGame& game : games) {
                // Counting the proven records also gives the loop a result that is printed. 10
                // rounds of 64 games make 640 checks.
                proven += check.check(game.record).outcome == RecordVerdict::Outcome::Proven ? 1 : 0;
            }
        }
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
        std::printf("replay: %.1f us per record (%d of %zu proven)\n", micros / (kRounds * 64.0), proven,
                    kRounds * games.size());
    }

    // Declared outside the two blocks because both stores and both server runs keep their files in
    // it.
    const testsupport::TempDir dir;
    {
        const auto started = Clock::now();
        preloadSqlite(dir / "server.db", options.players);
        std::printf("sqlite  preload: %lld players in %.1f s\n", static_cast<long long>(options.players),
                    std::chrono::duration<double>(Clock::now() - started).count());
        benchStore("sqlite", {"--store", "sqlite:" + (dir / "server.db").string()}, options, dir, games);
    }
    {
        // Lives until the end of the block, so Redis outlasts the server that benchStore() runs
        // against it.
        servertest::RedisProcess redis(dir.path());
        redis.start();
        const auto started = Clock::now();
        preloadRedis(redis.port(), options.players);
        std::printf("redis   preload: %lld players in %.1f s\n", static_cast<long long>(options.players),
                    std::chrono::duration<double>(Clock::now() - started).count());
        benchStore("redis", {"--store", redis.url()}, options, dir, games);
    }
    return 0;
}
