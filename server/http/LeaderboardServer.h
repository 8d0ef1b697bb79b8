#pragma once

#include "server/http/RateLimiter.h"
#include "server/replay/RecordCheck.h"
#include "server/store/ServerStore.h"

#include <cstdio>
#include <json/value.h>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// The leaderboard service over HTTP and JSON. It keeps no state of its own between requests
// (besides the rate limits of this process): everything lives in the store.
//
//   GET  /health                          {"status": "ok", "store": "redis"}, 503 when the store is down
//   POST /players                         {"nickname"} -> 201 {"player", "token", "nickname"}
//   PUT  /players/<id>/nickname           {"nickname"} -> {"player", "nickname"}
//   POST /boards/<board>/scores           the game's record -> {"score", "best", "rank"}
//   GET  /boards/<board>?start=S&count=C  {"board", "total", "entries": [{"nickname", "score",
//                                         "rank"}], "me": {"rank", "score"}}
//   GET  /config                          {"parameters": {...}, "notices": {...}}
//
// Every request but registering and the health check carries "Authorization: Bearer <token>"; a
// player changes only its own nickname and reports only its own scores. A score is stored only when
// its record (the body) replays to it. Errors answer {"error": "<reason>"} with a 4xx status (503 when the
// store cannot be reached) and change nothing. One log line per request: method, path, status and
// time, never a token or a body.
class LeaderboardServer {
public:
    struct Limits {
        size_t maxBody = 256 * 1024;
        int maxJsonDepth = 32;
        int maxPageCount = 100;
        double requestsPerSecond = 10; // per player
        double requestBurst = 30;
        double registrationsPerSecond = 1; // per remote address
        double registrationBurst = 20;
        int threads = 32;
    };
    struct Setup {
        std::set<std::string> boards;
        // The members "parameters" and "notices" of the online configuration.
        Json::Value onlineConfig{Json::objectValue};
        Limits limits;
        // Where the request lines go; nullptr: nowhere.
        std::FILE* log = stderr;
    };

    LeaderboardServer(ServerStore& store, const RecordCheck& check, Setup setup);
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    // Binds `host`:`port` (port 0: any free port); the port bound, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when it could not.
    bool serve();
    void stop();

private:
    struct Answer;
    void route();
    // The player whose token the request carries; none, with the refusal, when it carries none
    // that is valid or the player asks too often.
    std::optional<ServerStore::Player> authenticate(const httplib::Request& request, Answer& refusal);
    // As authenticate, and refused when the board of the path is not in the catalogue.
    std::optional<ServerStore::Player> authenticateOnBoard(const httplib::Request& request, Answer& refusal);
    // The valid nickname of a body {"nickname": ...}; none, with the refusal, otherwise.
    std::optional<std::string> nicknameOf(const httplib::Request& request, Answer& refusal) const;
    Answer health();
    Answer registerPlayer(const httplib::Request& request);
    Answer changeNickname(const httplib::Request& request);
    Answer reportScore(const httplib::Request& request);
    Answer boardPage(const httplib::Request& request);
    Answer onlineConfig(const httplib::Request& request);
    void logRequest(const httplib::Request& request, const httplib::Response& response);

    ServerStore& store_;
    const RecordCheck& check_;
    Setup setup_;
    RateLimiter playerLimits_;
    RateLimiter registrationLimits_;
    std::unique_ptr<httplib::Server> http_;
};
