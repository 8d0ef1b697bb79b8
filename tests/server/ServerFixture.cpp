/*
 * Gives the server tests their shared parts: recorded games, an HTTP client, a Redis for the whole
 * binary and a server running on a thread of the test process. TestClient's requests end in
 * answer(), which turns a response, or the lack of one, into a status and parsed JSON.
 * InProcessServer opens a store, puts a server over it and returns once the health check answers
 * or the tries run out. Its Redis variant empties the shared Redis first, so two such servers must
 * not be in use at the same time.
 */
#include "tests/server/ServerFixture.h"

#include "engine/platform/JsonText.h"
#include "game/core/board/GameRecord.h"
#include "server/replay/ReplayCheck.h"
#include "server/store/RedisConnection.h"
#include "server/store/RedisServerStore.h"
#include "server/store/SqliteServerStore.h"
#include "tools/sim/GameSimulator.h"

#include <json/writer.h>

namespace servertest {

std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Redis ? "Redis" : "Sqlite";
}

RedisProcess& sharedRedis() {
    static testsupport::TempDir dir;
    static RedisProcess redis(dir.path());
    // The comma expression makes start() part of a static's initialisation, so it runs once. If it
    // throws, the static stays uninitialised and the next call tries again. Statics are destroyed
    // in reverse order, so Redis is killed before its directory object goes.
    static const bool started = (redis.start(), true);
    (void)started;
    return redis;
}

void flushRedis() {
    RedisConnection redis("127.0.0.1", sharedRedis().port(), std::chrono::seconds(2));
    // Clears every database of that Redis, including the data of any server still running on it.
    redis.command({"FLUSHALL"});
}

RecordedGame recordedGame(uint32_t seed, TapPolicy policy) {
    GameRecord record;
    GameSimulator(seed, policy).playGame(1, {}, &record);
    return {writeGameRecord(record), record.score};
}

std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // No indentation means no line breaks, and object members are written in key order, so equal
    // values give equal text.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

TestClient::TestClient(int port) : http_("127.0.0.1", port) {
    http_.set_connection_timeout(std::chrono::seconds(2));
    http_.set_read_timeout(std::chrono::seconds(10));
    http_.set_tcp_nodelay(true);
}

Answer TestClient::answer(const httplib::Result& result) {
    Answer parsed;
    // No response at all, such as a refused connection or a timeout, leaves status 0 and a null
    // body.
    if (!result) {
        return parsed;
    }
    parsed.status = result->status;
    engine::parseJsonText(result->body, parsed.body);
    return parsed;
}

namespace {

httplib::Headers authorization(const std::string& token) {
    // An empty token sends no header at all, which is how registration and the health check go
    // out.
    return token.empty() ? httplib::Headers{} : httplib::Headers{{"Authorization", "Bearer " + token}};
}

} // namespace

Answer TestClient::get(const std::string& path, const std::string& token) {
    return answer(http_.Get(path.c_str(), authorization(token)));
}

Answer TestClient::post(const std::string& path, const std::string& body, const std::string& token) {
    return answer(http_.Post(path.c_str(), authorization(token), body, "application/json"));
}

Answer TestClient::put(const std::string& path, const std::string& body, const std::string& token) {
    return answer(http_.Put(path.c_str(), authorization(token), body, "application/json"));
}

TestClient::Registered TestClient::registerPlayer(const std::string& nickname) {
    Json::Value body;
    body["nickname"] = nickname;
    const Answer registered = post("/players", compactJson(body));
    // A refusal fails the test but does not end it; with no response the id and token returned are
    // empty strings.
    EXPECT_EQ(registered.status, 201) << compactJson(registered.body);
    return {registered.body["player"].asString(), registered.body["token"].asString()};
}

Answer TestClient::report(const std::string& token, const RecordedGame& game, const std::string& board) {
    return post("/boards/" + board + "/scores", game.record, token);
}

Answer TestClient::page(const std::string& token, int64_t start, int64_t count, const std::string& board) {
    return get("/boards/" + board + "?start=" + std::to_string(start) + "&count=" + std::to_string(count),
               token);
}

LeaderboardServer::Setup defaultSetup() {
    LeaderboardServer::Setup setup;
    setup.boards = {TestClient::kBoard, "second_board"};
    // High enough that ordinary tests do not run into the limits; a test can change its own copy
    // before passing it on.
    setup.limits.requestsPerSecond = 1000;
    setup.limits.requestBurst = 1000;
    setup.limits.registrationsPerSecond = 1000;
    setup.limits.registrationBurst = 1000;
    setup.limits.threads = 8;
    setup.log = nullptr;
    // A string that holds JSON text, not a JSON array. Its one entry is the key of the notice set
    // below.
    setup.onlineConfig["parameters"]["KT_INTERSTITIAL_LIST"] = "[\"welcome\"]";
    setup.onlineConfig["notices"]["welcome"]["title"] = "Welcome";
    setup.onlineConfig["notices"]["welcome"]["text"] = "The board is online.";
    return setup;
}

InProcessServer::InProcessServer(StoreKind kind, const testsupport::TempDir& dir,
                                 LeaderboardServer::Setup setup) {
    if (kind == StoreKind::Redis) {
        flushRedis();
        store_ = std::make_unique<RedisServerStore>("127.0.0.1", sharedRedis().port());
    } else {
        // The boards are read here because setup is moved into the server further down.
        store_ = SqliteServerStore::open(dir / "server.db", {setup.boards.begin(), setup.boards.end()});
    }
    check_ = std::make_unique<ReplayCheck>();
    server_ = std::make_unique<LeaderboardServer>(*store_, *check_, std::move(setup));
    // Port 0 lets the system choose a free port, and bind returns it. Binding comes before the
    // thread starts, so port_ is known by the time the probe needs it.
    port_ = server_->bind("127.0.0.1", 0);
    thread_ = std::thread([this] { server_->serve(); });
    TestClient probe(port_);
    // Up to 200 tries with 10 ms between them, about two seconds of sleeping. Running out of tries
    // raises no error here; the test's first request would show it.
    for (int i = 0; i < 200 && probe.get("/health").status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

InProcessServer::~InProcessServer() {
    // serve() has to return before join() can. The members then go in reverse order, so the server
    // is destroyed before the check and the store it refers to.
    server_->stop();
    thread_.join();
}

} // namespace servertest
