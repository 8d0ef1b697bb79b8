/*
 * Talks to a running leaderboard server over HTTP and checks its answers for players, scores,
 * boards, configuration and limits. A case registers players, uses the tokens it gets back for the
 * later requests, and compares status codes and JSON bodies; a few also look into the store
 * directly. The cases run once on SQLite and once on Redis, with a new folder, server and client
 * each time. A second fixture passes in tighter limits and is otherwise the same.
 */
#include "tests/server/ServerFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace servertest {
namespace {

// Every case runs on both stores: the server must answer the same over each.
class ServerApiTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // The setup is a parameter so that a derived fixture can change it before the server starts.
    // The members are built in the order dir, server, client, as each needs the one before.
    explicit ServerApiTest(LeaderboardServer::Setup setup = defaultSetup())
        : server(GetParam(), dir, std::move(setup)), client(server.port()) {}

    testsupport::TempDir dir;
    InProcessServer server;
    TestClient client;
};

INSTANTIATE_TEST_SUITE_P(Stores, ServerApiTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         storeName);

TEST_P(ServerApiTest, RegisteringGivesAnIdAndATokenWhoseHashAloneIsStored) {
    const TestClient::Registered ann = client.registerPlayer("Ann");
    ASSERT_EQ(ann.id.size(), 16u);
    // A token is the 16-character id, a dot and a secret, so the secret starts at index 17. Below,
    // that part must not appear in the stored hash.
    EXPECT_EQ(ann.token.rfind(ann.id + ".", 0), 0u);
    const auto stored = server.store().player(ann.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->nickname, "Ann");
    EXPECT_EQ(stored->tokenHash.find(ann.token.substr(17)), std::string::npos);
    // Nicknames need not be unique: a second Ann is another player with an id of her own.
    EXPECT_NE(client.registerPlayer("Ann").id, ann.id);
    EXPECT_EQ(client.get("/health").body["store"].asString(),
              GetParam() == StoreKind::Redis ? "redis" : "sqlite");
}

TEST_P(ServerApiTest, BadBodiesAreRefusedWithAReason) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // 300 * 1024 letters go over the limit for a body, which is answered with 413 before the
    // nickname's length matters.
    const std::string huge = "{\"nickname\": \"" + std::string(300 * 1024, 'a') + "\"}";
    const std::vector<std::pair<std::string, int>> cases = {
        {"not json", 400},
        {"[\"Ann\"]", 400},
        {"{\"nickname\": 7}", 400},
        {"{}", 400},
        {"{\"nickname\": \"\"}", 400},
        {"{\"nickname\": \"" + std::string(25, 'x') + "\"}", 400},
        {"{\"nickname\": \"tab\\there\"}", 400},
        {"{\"nickname\": \"\\u0085\"}", 400},
        {"{\"nickname\": \"\xff\xfe\"}", 400},
        {"{\"nickname\": " + deep + "}", 400},
        {huge, 413},
    };
    for (const auto& [body, status] : cases) {
        const Answer answer = client.post("/players", body);
        EXPECT_EQ(answer.status, status) << body.substr(0, 40);
        EXPECT_TRUE(answer.body["error"].isString()) << body.substr(0, 40);
    }
    EXPECT_EQ(client.post("/players", "{\"nickname\": \"" + std::string(24, 'x') + "\"}").status, 201);
    EXPECT_EQ(client.post("/players", "{\"nickname\": \"小明在这里\"}").status, 201);
}

TEST_P(ServerApiTest, RequestsWithoutAValidTokenAreRefused) {
    const TestClient::Registered ann = client.registerPlayer("Ann");
    const TestClient::Registered bob = client.registerPlayer("Bob");
    std::string wrongSecret = ann.token;
    // Swapping one character for a 0, or for a 1 if it was 0, gives a token that surely differs
    // but keeps its length. The last character belongs to the secret, the first to the id.
    wrongSecret.back() = wrongSecret.back() == '0' ? '1' : '0';
    std::string unknownPlayer = ann.token;
    unknownPlayer[0] = unknownPlayer[0] == '0' ? '1' : '0';
    for (const std::string& token : {std::string(), std::string("nonsense"), wrongSecret, unknownPlayer}) {
        EXPECT_EQ(client.page(token).status, 401) << token;
        EXPECT_EQ(client.get("/config", token).status, 401) << token;
        EXPECT_EQ(client.report(token, recordedGame(1)).status, 401) << token;
    }
    // A player changes only its own nickname.
    EXPECT_EQ(client.put("/players/" + bob.id + "/nickname", "{\"nickname\": \"Mallory\"}", ann.token).status,
              403);
    EXPECT_EQ(server.store().player(bob.id)->nickname, "Bob");
    EXPECT_EQ(client.page(ann.token).status, 200);
}

TEST_P(ServerApiTest, AScoreIsStoredOnlyWhenItsRecordReplaysToIt) {
    const TestClient::Registered ann = client.registerPlayer("Ann");
    const RecordedGame game = recordedGame(7);
    const RecordedGame other = recordedGame(8);
    RecordedGame forged = game;
    const std::string claim = "\"score\":" + std::to_string(game.score);
    // The claim in the record and the score beside it both go up by 50, so they agree and the
    // replay alone can tell them apart.
    forged.record.replace(forged.record.find(claim), claim.size(),
                          "\"score\":" + std::to_string(game.score + 50));
    forged.score += 50;

    const Answer refused = client.report(ann.token, forged);
    EXPECT_EQ(refused.status, 422);
    // The reason names the score that the steps really lead to.
    EXPECT_NE(refused.body["error"].asString().find(std::to_string(game.score)), std::string::npos)
        << refused.body["error"].asString();
    EXPECT_EQ(client.report(ann.token, game, "no_such_board").status, 404);
    // Text that is no complete record gets 400, while the readable record with a wrong claim above
    // got 422.
    for (const std::string& body : {std::string("{\"score\": 1"), std::string("[]"),
                                    game.record.substr(0, game.record.size() / 2), std::string()}) {
        const Answer answer = client.post("/boards/sixfold_ranking/scores", body, ann.token);
        EXPECT_EQ(answer.status, 400) << body.substr(0, 40);
        EXPECT_TRUE(answer.body["error"].isString());
    }
    // None of the refused reports may have left an entry behind.
    EXPECT_EQ(client.page(ann.token).body["total"].asInt64(), 0);
    ASSERT_EQ(client.report(ann.token, other).status, 200);

    const Answer accepted = client.report(ann.token, game);
    ASSERT_EQ(accepted.status, 200) << compactJson(accepted.body);
    // Two valid games are reported, and which is better depends on the seeds. The answer gives the
    // score just sent and the best so far separately, and the player still has a single entry.
    const int64_t best = std::max(game.score, other.score);
    EXPECT_EQ(accepted.body["score"].asInt64(), game.score);
    EXPECT_EQ(accepted.body["best"].asInt64(), best);
    EXPECT_EQ(accepted.body["rank"].asInt64(), 1);
    const Answer page = client.page(ann.token);
    EXPECT_EQ(page.body["total"].asInt64(), 1);
    EXPECT_EQ(page.body["me"]["score"].asInt64(), best);
    EXPECT_EQ(page.body["me"]["rank"].asInt64(), 1);
    EXPECT_EQ(page.body["entries"][0]["nickname"].asString(), "Ann");
}

TEST_P(ServerApiTest, BoardsRankBestScoresWithTiesInTheOrderTheyWereReached) {
    std::vector<RecordedGame> games;
    // Seeds are tried until two games differ in score, since equal ones would give no high and
    // low.
    for (uint32_t seed = 1; games.size() < 2; ++seed) {
        RecordedGame game = recordedGame(seed);
        if (games.empty() || game.score != games.front().score) {
            games.push_back(game);
        }
    }
    const RecordedGame& high = games[0].score > games[1].score ? games[0] : games[1];
    const RecordedGame& low = games[0].score > games[1].score ? games[1] : games[0];
    const TestClient::Registered first = client.registerPlayer("First");
    const TestClient::Registered second = client.registerPlayer("Second");
    const TestClient::Registered third = client.registerPlayer("Third");
    // Second reports the low score before First does, against the order of registration, so the
    // tie can only be settled by when the score was reached.
    ASSERT_EQ(client.report(second.token, low).status, 200);
    ASSERT_EQ(client.report(first.token, low).status, 200);
    ASSERT_EQ(client.report(third.token, high).status, 200);
    // The first to reach the low score stays ahead of the other; a lower score later changes nothing.
    ASSERT_EQ(client.report(third.token, low).status, 200);

    const Answer page = client.page(first.token);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body["total"].asInt64(), 3);
    const Json::Value& entries = page.body["entries"];
    ASSERT_EQ(entries.size(), 3u);
    // Equal scores share a rank but keep their order, so ranks run 1, 2, 2 while places run 0, 1,
    // 2.
    const std::vector<std::pair<std::string, int64_t>> expected = {{"Third", 1}, {"Second", 2}, {"First", 2}};
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]["nickname"].asString(), expected[i].first);
        EXPECT_EQ(entries[i]["rank"].asInt64(), expected[i].second);
    }
    EXPECT_EQ(entries[0]["score"].asInt64(), high.score);
    EXPECT_EQ(page.body["me"]["rank"].asInt64(), 2);
    EXPECT_EQ(page.body["me"]["score"].asInt64(), low.score);

    // The entry behind a rank, and a page past the end.
    const Answer behind = client.page(first.token, 1, 1);
    ASSERT_EQ(behind.body["entries"].size(), 1u);
    EXPECT_EQ(behind.body["entries"][0]["nickname"].asString(), "Second");
    EXPECT_EQ(client.page(first.token, 5, 10).body["entries"].size(), 0u);
    // Another board is apart.
    EXPECT_EQ(client.page(first.token, 0, 100, "second_board").body["total"].asInt64(), 0);
    // A player without a score on a board gets null for its own entry, not a rank of 0.
    EXPECT_TRUE(client.page(first.token, 0, 100, "second_board").body["me"].isNull());

    // A new nickname shows on the board at once and keeps the place.
    EXPECT_EQ(
        client.put("/players/" + first.id + "/nickname", "{\"nickname\": \"Renamed\"}", first.token).status,
        200);
    EXPECT_EQ(client.page(first.token).body["entries"][2]["nickname"].asString(), "Renamed");
    EXPECT_EQ(client.put("/players/" + first.id + "/nickname", "{\"nickname\": \"\"}", first.token).status,
              400);
}

TEST_P(ServerApiTest, PagesAreBounded) {
    const TestClient::Registered ann = client.registerPlayer("Ann");
    // count may be 1 to 100, so 0 and 101 are refused and 100 is accepted below. Values must be
    // plain whole numbers: 1e3 and an empty start are refused too, not replaced by a default.
    for (const std::string query :
         {"?count=0", "?count=101", "?count=x", "?start=-1", "?start=1e3", "?count=5&start="}) {
        const Answer answer = client.get("/boards/sixfold_ranking" + query, ann.token);
        EXPECT_EQ(answer.status, 400) << query;
        EXPECT_TRUE(answer.body["error"].isString()) << query;
    }
    EXPECT_EQ(client.get("/boards/sixfold_ranking?count=100", ann.token).status, 200);
    EXPECT_EQ(client.get("/boards/none_such", ann.token).status, 404);
    // %20 stands for a space, so this id names no board and gets the same 404 as an unknown one.
    EXPECT_EQ(client.get("/boards/bad%20id", ann.token).status, 404);
}

TEST_P(ServerApiTest, TheOnlineConfigurationIsHandedOut) {
    const TestClient::Registered ann = client.registerPlayer("Ann");
    const Answer config = client.get("/config", ann.token);
    ASSERT_EQ(config.status, 200);
    EXPECT_TRUE(config.body["parameters"].isObject());
    EXPECT_EQ(config.body["notices"]["welcome"]["title"].asString(), "Welcome");
}

// Small limits: a burst of 3 requests per player, 2 registrations per address.
LeaderboardServer::Setup limitedSetup() {
    LeaderboardServer::Setup setup = defaultSetup();
    // At 0.01 per second a used request comes back after 100 s, far longer than the case runs, so
    // the bursts alone decide.
    setup.limits.requestsPerSecond = 0.01;
    setup.limits.requestBurst = 3;
    setup.limits.registrationsPerSecond = 0.01;
    setup.limits.registrationBurst = 2;
    return setup;
}

class RateLimitTest : public ServerApiTest {
protected:
    RateLimitTest() : ServerApiTest(limitedSetup()) {}
};

// A derived fixture needs its own instantiation; that of ServerApiTest does not cover it. The
// base's cases are not repeated under the small limits.
INSTANTIATE_TEST_SUITE_P(Stores, RateLimitTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         storeName);

TEST_P(RateLimitTest, EachPlayerAndAddressIsLimited) {
    const TestClient::Registered ann = client.registerPlayer("Ann");
    const TestClient::Registered bob = client.registerPlayer("Bob");
    // Ann and Bob have used up the burst of 2 for this address, so the third registration is
    // refused.
    EXPECT_EQ(client.post("/players", "{\"nickname\": \"Carl\"}").status, 429);
    // Registering has not taken from Ann's burst: three pages pass and the fourth gets 429. Bob's
    // request still passes, because requests are counted per player and not per address.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(client.page(ann.token).status, 200);
    }
    const Answer limited = client.page(ann.token);
    EXPECT_EQ(limited.status, 429);
    EXPECT_TRUE(limited.body["error"].isString());
    EXPECT_EQ(client.page(bob.token).status, 200);
}

} // namespace
} // namespace servertest
