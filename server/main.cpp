/*
 * Starts the leaderboard process and runs it until it is told to stop. Options, boards, online
 * configuration and store are read in that order, and the first that fails ends the program before
 * a port is bound. The store and the record check are built before the server, which keeps
 * references to both and so has to be destroyed first. The exit status is 2 for bad options, 1 for
 * a failed setup or failed serving, and 0 otherwise.
 */
#include "server/ServerOptions.h"
#include "server/ServerSetup.h"
#include "server/http/LeaderboardServer.h"
#include "server/replay/ReplayCheck.h"
#include "server/store/RedisServerStore.h"
#include "server/store/SqliteServerStore.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace {

// A Redis that cannot be reached does not stop the start: its constructor opens no connection, and
// checkDurability only logs. The null result main tests for comes from the SQLite branch.
std::unique_ptr<ServerStore> openStore(const ServerOptions& options, const std::set<std::string>& boards) {
    if (options.store == ServerOptions::StoreKind::Redis) {
        auto redis = std::make_unique<RedisServerStore>(options.redisHost, options.redisPort);
        redis->checkDurability();
        return redis;
    }
    return SqliteServerStore::open(options.sqliteFile, {boards.begin(), boards.end()});
}

} // namespace

int main(int argc, char** argv) {
    const ServerOptionsResult parsed = parseServerOptions({argv + 1, argv + argc});
    if (!parsed.options) {
        std::fprintf(stderr, "sixfold-server: %s\n%s", parsed.error.c_str(), serverUsage());
        return 2;
    }
    const ServerOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(serverUsage(), stdout);
        return 0;
    }

    std::string error;
    const auto boards =
        serversetup::loadBoards(options.boardsFile.empty() ? SIXFOLD_BOARDS_FILE : options.boardsFile, error);
    if (!boards) {
        std::fprintf(stderr, "sixfold-server: %s\n", error.c_str());
        return 1;
    }
    LeaderboardServer::Setup setup;
    setup.boards = *boards;
    if (!options.configFile.empty()) {
        const auto config = serversetup::loadOnlineConfig(options.configFile, error);
        if (!config) {
            std::fprintf(stderr, "sixfold-server: %s\n", error.c_str());
            return 1;
        }
        setup.onlineConfig = *config;
    }
    setup.limits.requestsPerSecond = options.requestsPerSecond;
    // The burst is three seconds' worth of requests: 10 per second allows 30 at once.
    setup.limits.requestBurst = options.requestsPerSecond * 3;
    setup.limits.registrationsPerSecond = options.registrationsPerSecond;
    setup.limits.registrationBurst = options.registrationsPerSecond * 20;
    setup.limits.threads = options.threads;

    const std::unique_ptr<ServerStore> store = openStore(options, *boards);
    if (!store) {
        std::fprintf(stderr, "sixfold-server: cannot open the store %s\n", options.sqliteFile.c_str());
        return 1;
    }

    // SIGINT and SIGTERM end the server cleanly: they are taken by one thread that stops it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the signal mask, so this has to run before the stopper and the serving
    // threads start. A thread with these signals unblocked could take one by its default action,
    // which ends the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; now the
    // write just fails.
    std::signal(SIGPIPE, SIG_IGN);

    const ReplayCheck check;
    LeaderboardServer server(*store, check, setup);
    const int port = server.bind(options.listenHost, options.listenPort);
    if (port < 0) {
        std::fprintf(stderr, "sixfold-server: cannot listen on %s:%d\n", options.listenHost.c_str(),
                     options.listenPort);
        return 1;
    }
    std::fprintf(stderr, "sixfold-server: listening on %s:%d, store %s, %zu board(s)\n",
                 options.listenHost.c_str(), port, store->kind(), boards->size());
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool served = server.serve();
    if (stopper.joinable()) {
        // The server ended without a signal: wake the stopper so that it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
        // Destroying a std::thread that is still joinable calls std::terminate, and the stopper
        // uses `server`, so it has to finish before main returns.
        stopper.join();
    }
    std::fprintf(stderr, "sixfold-server: stopped\n");
    return served ? 0 : 1;
}
