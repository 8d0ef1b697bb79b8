/*
 * Holds the settings parsed from the command line, with the defaults that stand for flags not
 * given.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

// The flags of sixfold-server.
struct ServerOptions {
    enum class StoreKind { Sqlite, Redis };

    bool help = false;
    std::string listenHost = "127.0.0.1";
    int listenPort = 8080;
    // Tells which of the fields below the parser filled: sqliteFile, or redisHost and redisPort.
    StoreKind store = StoreKind::Sqlite;
    std::string sqliteFile = "leaderboard-server.db";
    std::string redisHost;
    int redisPort = 6379;
    std::string configFile;
    std::string boardsFile;
    double requestsPerSecond = 10;
    double registrationsPerSecond = 1;
    int threads = 32;
};

// Either `options` is set and `error` is empty, or `options` is empty and `error` says why.
struct ServerOptionsResult {
    std::optional<ServerOptions> options;
    std::string error;
};

ServerOptionsResult parseServerOptions(const std::vector<std::string>& args);
const char* serverUsage();
