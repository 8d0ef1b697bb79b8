#pragma once

#include "server/http/LeaderboardServer.h"
#include "server/store/ServerStore.h"
#include "tests/server/ServiceProcess.h"
#include "tests/support/TempDir.h"
#include "tools/sim/TapPolicy.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/value.h>
#include <memory>
#include <string>
#include <thread>

namespace servertest {

enum class StoreKind { Sqlite, Redis };
std::string storeName(const ::testing::TestParamInfo<StoreKind>& info);

// A Redis of this test binary's own, started at its first use and killed when the binary ends.
RedisProcess& sharedRedis();
// Empties the shared Redis.
void flushRedis();

// A finished game: its record (JSON text) and the score it replays to.
struct RecordedGame {
    std::string record;
    int64_t score = 0;
};
// The game of `seed`, played by `policy` up to its end.
RecordedGame recordedGame(uint32_t seed, TapPolicy policy = TapPolicy::Greedy);

// An answer of the server, its body parsed.
struct Answer {
    int status = 0;
    Json::Value body;
};

// A client of a server on 127.0.0.1:`port`.
class TestClient {
public:
    explicit TestClient(int port);
    Answer get(const std::string& path, const std::string& token = {});
    Answer post(const std::string& path, const std::string& body, const std::string& token = {});
    Answer put(const std::string& path, const std::string& body, const std::string& token = {});

    struct Registered {
        std::string id;
        std::string token;
    };
    Registered registerPlayer(const std::string& nickname);
    Answer report(const std::string& token, const RecordedGame& game, const std::string& board = kBoard);
    Answer page(const std::string& token, int64_t start = 0, int64_t count = 100,
                const std::string& board = kBoard);

    static constexpr const char* kBoard = "sixfold_ranking";

private:
    Answer answer(const httplib::Result& result);
    httplib::Client http_;
};

// A LeaderboardServer in this process on a free port, over a fresh store of the given kind.
class InProcessServer {
public:
    InProcessServer(StoreKind kind, const testsupport::TempDir& dir, LeaderboardServer::Setup setup);
    ~InProcessServer();
    int port() const { return port_; }
    ServerStore& store() { return *store_; }

private:
    std::unique_ptr<ServerStore> store_;
    std::unique_ptr<RecordCheck> check_;
    std::unique_ptr<LeaderboardServer> server_;
    int port_ = -1;
    std::thread thread_;
};

LeaderboardServer::Setup defaultSetup();
std::string compactJson(const Json::Value& value);

} // namespace servertest
