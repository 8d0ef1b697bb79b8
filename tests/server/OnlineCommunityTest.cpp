/*
 * Runs the game's score, leaderboard and notice managers against a real server inside the same
 * process. A finished game hands over its record and then its score; the client queues the score
 * on disk, sends it, and answers come back as notifications while frames run. The cases therefore
 * start an action and then call waitFor() with the result they expect. A separate TestClient looks
 * at the server from outside, as another player would.
 */
#include "game/core/board/GameRecord.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/data/GameSingletons.h"
#include "game/services/CommunityService.h"
#include "game/services/KTPlayC.h"
#include "game/services/LBMgr.h"
#include "game/services/online/ScoreQueue.h"
#include "tests/server/ServerFixture.h"
#include "tests/services/ServicesFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace servertest {
namespace {

// The board table the managers read: it ties the game's Ranking_list to sixfold_ranking, the
// board's id on the server.
const char* const kBoards = "ID,KTID,NameTID\r\n"
                            "Ranking_list,sixfold_ranking,TID_LB_RANKING_LIST\r\n";

// The game's community layer, through its managers, against a server of the test's own.
class OnlineCommunityTest : public ServicesTest {
protected:
    // The server starts first, as its port is needed for both the observer and the address. The
    // table and address are set before a case first uses the managers.
    OnlineCommunityTest() : server(StoreKind::Sqlite, serverDir, defaultSetup()), observer(server.port()) {
        env.writeAsset("csv/lb.csv", kBoards);
        CommunityService::setServerUrl("http://127.0.0.1:" + std::to_string(server.port()));
    }
    ~OnlineCommunityTest() override {
        CommunityService::setServerUrl("");
        // The game's client goes before the server, so that no connection holds the server up.
        GameSingletons::resetForTesting();
    }

    // Runs frames until `done` holds, for at most `rounds` times 5 ms.
    template <typename Condition> bool waitFor(Condition done, int rounds = 1000) {
        // Frames run before the condition is read, so a notification delivered in this round
        // counts at once. The sleep leaves time for the network; 1000 rounds sleep about 5 s in
        // all before giving up.
        for (int i = 0; i < rounds; ++i) {
            runFrames();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    long count(const char* notification) const {
        return std::count(notifications.begin(), notifications.end(), notification);
    }
    // The game's end: the game screen hands over the record, the game-over screen reports the score.
    void finishGame(const RecordedGame& game) {
        // The record must be kept before the score is reported, because the report is matched with
        // it. A score with no record is not sent.
        CommunityService::instance().keepGameRecord(game.score, game.record);
        LBMgr::getInstance()->reportScore(game.score, LBMgr::kRankingList);
    }
    // Reads the file through a ScoreQueue of its own, so the result is what a restarted game would
    // find and not the running client's memory.
    size_t queued() const { return ScoreQueue(env.writablePath(ScoreQueue::kFileName)).scores().size(); }

    // Members are destroyed in reverse order: the observer, then the server, and last the folder
    // the server's store lives in.
    testsupport::TempDir serverDir;
    InProcessServer server;
    TestClient observer;
};

TEST_F(OnlineCommunityTest, ScoresReachTheServerAndOtherPlayersComeBackOnTheBoard) {
    env.settings().setString(CommunityService::kNicknameKey, "Ann");
    const RecordedGame mine = recordedGame(11);
    finishGame(mine);
    EXPECT_EQ(count(Notifications::kScoreReported), 0); // never inside the call
    ASSERT_TRUE(waitFor([&] { return count(Notifications::kScoreReported) == 1; }));
    // An acknowledged score has left the queue, so the next start will not send it again.
    EXPECT_EQ(queued(), 0u);

    // Another game on another machine.
    const RecordedGame theirs = recordedGame(12);
    const std::string bob = observer.registerPlayer("Bob").token;
    ASSERT_EQ(observer.report(bob, theirs).status, 200);

    LBMgr::getInstance()->retrieveAllGlobalLeaderboard();
    ASSERT_TRUE(waitFor([&] { return count(Notifications::kGlobalLeaderboardRetrieved) == 1; }));
    // This reference is read again after the second retrieval, so getLB() must keep the same board
    // object and refill it.
    const LBMgr::Leaderboard& board = *LBMgr::getInstance()->getLB(LBMgr::kRankingList);
    ASSERT_EQ(board.top.size(), 2u);
    EXPECT_EQ(board.total, 2);
    // The scores depend on the seeds, so the order is worked out here. On a tie Ann stays ahead,
    // since her score reached the server first.
    const bool mineFirst = mine.score >= theirs.score;
    EXPECT_EQ(board.top[mineFirst ? 0 : 1].name, "Ann");
    EXPECT_EQ(board.top[mineFirst ? 1 : 0].name, "Bob");
    EXPECT_EQ(board.top[mineFirst ? 1 : 0].score, std::to_string(theirs.score));
    EXPECT_EQ(board.own.rank, mineFirst ? 1 : 2);
    EXPECT_EQ(board.own.score, std::to_string(mine.score));

    // A new nickname reaches the server with the next request.
    env.settings().setString(CommunityService::kNicknameKey, "Annie");
    LBMgr::getInstance()->retrieveAllGlobalLeaderboard();
    // The first notification is still in the list, so the second answer brings the count to 2.
    ASSERT_TRUE(waitFor([&] { return count(Notifications::kGlobalLeaderboardRetrieved) == 2; }));
    EXPECT_EQ(board.top[mineFirst ? 0 : 1].name, "Annie");
}

TEST_F(OnlineCommunityTest, ATamperedRecordIsRefusedForGoodAndAScoreWithoutOneIsNotSent) {
    RecordedGame forged = recordedGame(5);
    // The claim inside the record and the reported score are raised by the same 100. They still
    // agree with each other, and only replaying the steps shows the difference.
    const std::string claim = "\"score\":" + std::to_string(forged.score);
    forged.score += 100;
    forged.record.replace(forged.record.find(claim), claim.size(),
                          "\"score\":" + std::to_string(forged.score));
    finishGame(forged);
    LBMgr::getInstance()->reportScore(4242, LBMgr::kRankingList); // no game ended with it
    // A refusal posts no kScoreReported, so the log line is the sign to wait for.
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(env.logLines.begin(), env.logLines.end(), [](const std::string& line) {
            return line.find("refused a score") != std::string::npos;
        });
    }));
    EXPECT_EQ(count(Notifications::kScoreReported), 0);
    // A refused score is taken out of the queue, since sending it again would get the same answer.
    ASSERT_TRUE(waitFor([&] { return queued() == 0; }));
    // Eve has reported nothing and registers just to read the board; a total of 0 means neither
    // score was stored.
    EXPECT_EQ(observer.page(observer.registerPlayer("Eve").token).body["total"].asInt64(), 0);
}

TEST_F(OnlineCommunityTest, AScoreThatMeetsANetworkFaultIsSentAtTheNextStart) {
    // Nothing is expected to listen on this port, so the connection fails and the score has to
    // stay queued.
    CommunityService::setServerUrl("http://127.0.0.1:" + std::to_string(freeLoopbackPort()));
    const RecordedGame game = recordedGame(9);
    finishGame(game);
    ASSERT_TRUE(waitFor([&] { return queued() == 1; }));
    LBMgr::getInstance()->retrieveAllGlobalLeaderboard();
    // The condition never holds, so this simply runs frames for 60 * 5 = 300 ms, time for a wrong
    // notification to turn up.
    waitFor([] { return false; }, 60);
    EXPECT_EQ(count(Notifications::kScoreReported), 0);
    EXPECT_EQ(count(Notifications::kGlobalLeaderboardRetrieved), 0);

    // The next start, with the server there.
    CommunityService::setServerUrl("http://127.0.0.1:" + std::to_string(server.port()));
    env.relaunch();
    CommunityService::instance();
    ASSERT_TRUE(waitFor([&] { return queued() == 0; }));
    const Answer page = observer.page(observer.registerPlayer("Eve").token);
    ASSERT_EQ(page.body["entries"].size(), 1u);
    EXPECT_EQ(page.body["entries"][0]["score"].asInt64(), game.score);
}

TEST_F(OnlineCommunityTest, TheServersNoticesBecomeAvailableWhenTheyArrive) {
    KTPlayC::requestInterstitialNotification("welcome");
    // The request does not block: the notice is still absent when the call returns and arrives
    // during later frames.
    EXPECT_FALSE(KTPlayC::hasInterstitialNotification("welcome"));
    ASSERT_TRUE(waitFor([] { return KTPlayC::hasInterstitialNotification("welcome"); }));
    // Kept for the online parameters of the next start.
    EXPECT_TRUE(std::filesystem::exists(env.writablePath("online_config.json")));
    // The value is the JSON text of a list, not a parsed one, hence the escaped quotes.
    EXPECT_EQ(LocalServiceConfig::load().parameter("KT_INTERSTITIAL_LIST"), "[\"welcome\"]");
}

} // namespace
} // namespace servertest
