/*
 * Drives the score boards and the notices through their managers and checks that answers arrive in
 * a later frame, not inside the call. A report or request goes from the manager to the community
 * service and its store, the answer waits in the main thread's queue, and runFrames delivers it as
 * filled boards and notifications. Managers, settings and the store hooks are shared by the whole
 * process, so a test writes its files before the first use, relaunches to have them read again,
 * and takes its hooks out at the end.
 */
#include "engine/platform/SettingsStore.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/services/CommunityService.h"
#include "game/services/KTLeaderboardC.h"
#include "game/services/KTPlayC.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/LBMgr.h"
#include "tests/services/ServicesFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace {

// A board has two names: the managers are asked by ID, while the store files scores under KTID.
// Ranking_list and kt_rank below are therefore the same board.
const char* const kBoards = "ID,KTID,NameTID\r\n"
                            "Ranking_list,kt_rank,TID_LB_RANK\r\n"
                            "Weekly,kt_week,TID_LB_WEEK\r\n";

class LeaderboardServicesTest : public ServicesTest {
protected:
    void SetUp() override { env.writeAsset("csv/lb.csv", kBoards); }

    LBMgr& boards() { return *LBMgr::getInstance(); }
    // Dereferences the store, so it is only for tests where opening succeeds; those that expect no
    // store ask the service itself.
    LeaderboardStore& store() { return *CommunityService::instance().store(); }
    long count(const char* notification) const {
        return std::count(notifications.begin(), notifications.end(), notification);
    }
};

TEST_F(LeaderboardServicesTest, AReportArrivesLaterUnderThePlayersNicknameWithTheBestKept) {
    // A name that would break spliced SQL reaches the store as a plain value.
    const std::string hostile = "O'Brien\"); DELETE FROM scores; --";
    env.settings().setString(CommunityService::kNicknameKey, hostile);
    boards().reportScore(700, LBMgr::kRankingList);
    boards().reportScore(300, LBMgr::kRankingList);
    EXPECT_EQ(count(Notifications::kScoreReported), 0); // never inside the call
    // The result is the number of queued answers that were run, here one for each report.
    EXPECT_EQ(runFrames(), 2u);
    EXPECT_EQ(count(Notifications::kScoreReported), 2);

    const auto page = store().page("kt_rank", 0, 10);
    // Both reports come from the same player, so they share one entry, and the later 300 does not
    // replace 700.
    ASSERT_EQ(page.entries.size(), 1u);
    EXPECT_EQ(page.entries[0].nickname, hostile);
    EXPECT_EQ(page.entries[0].score, 700);
    EXPECT_EQ(store().playerCount("kt_week"), 0);

    // An id outside the catalogue sends nothing.
    boards().reportScore(900, "Nope");
    boards().retrieveGlobalLeaderboard("Nope");
    boards().retrieveMyRank("Nope");
    boards().retrieveBehindMeRank("Nope");
    EXPECT_EQ(runFrames(), 0u);
}

TEST_F(LeaderboardServicesTest, TopListsArriveOneBoardAfterTheOther) {
    // These rows go straight into the store, so they queue no answer and post no notification.
    ASSERT_TRUE(store().reportScores("kt_rank", std::vector<LeaderboardStore::Report>{
                                                    {"a", "Ana", 900}, {"b", "Ben", 800}, {"c", "Cy", 100}}));
    boards().reportScore(500, LBMgr::kRankingList);
    // Delivers the report's own answer first, so that the frames counted below hold list answers
    // only.
    runFrames();

    boards().retrieveAllGlobalLeaderboard();
    EXPECT_EQ(director.mainThreadQueue().empty(), false);
    EXPECT_EQ(runFrames(), 1u); // the first board's answer, which asks for the second
    EXPECT_TRUE(boards().getLB("Ranking_list")->loaded);
    EXPECT_FALSE(boards().getLB("Weekly")->loaded);
    EXPECT_EQ(boards().getUnDataLB()->id, "Weekly");
    EXPECT_EQ(runFrames(), 1u);
    EXPECT_EQ(boards().getUnDataLB(), nullptr);
    EXPECT_EQ(runFrames(), 0u);
    EXPECT_EQ(count(Notifications::kGlobalLeaderboardRetrieved), 2);

    const LBMgr::Leaderboard& ranking = *boards().getLB(LBMgr::kRankingList);
    // The player's 500 falls between Ben's 800 and Cy's 100, hence index 2 and rank 3 of 4.
    ASSERT_EQ(ranking.top.size(), 4u);
    EXPECT_EQ(ranking.top[2].name, CommunityService::kDefaultNickname);
    EXPECT_EQ(ranking.top[2].score, "500");
    EXPECT_EQ(ranking.top[2].rank, 3);
    EXPECT_EQ(ranking.own.rank, 3);
    EXPECT_EQ(ranking.own.score, "500");
    EXPECT_EQ(ranking.total, 4);
    // This key ends in the KTID, whereas the one isRankUp writes ends in the board's ID; they are
    // two separate settings.
    EXPECT_EQ(env.settings().getInt("KEY_LAST_MY_RANKkt_rank"), 3);
    // Rank 0 means not ranked: the player has reported nothing to this board.
    EXPECT_EQ(boards().getLB("Weekly")->own.rank, 0);

    // The player's rank and the entry just behind.
    boards().retrieveMyRank(LBMgr::kRankingList);
    boards().retrieveBehindMeRank(LBMgr::kRankingList);
    runFrames();
    EXPECT_EQ(count(Notifications::kMyRankRetrieved), 1);
    EXPECT_EQ(count(Notifications::kBehindMeRetrieved), 1);
    EXPECT_EQ(boards().getLB(LBMgr::kRankingList)->behind.name, "Cy");
}

TEST_F(LeaderboardServicesTest, RankUpComparesWithTheLastStoredRank) {
    LBMgr::Leaderboard& board = *boards().getLB(LBMgr::kRankingList);
    EXPECT_FALSE(boards().isRankUp(LBMgr::kRankingList)); // not ranked
    // The ranks are set by hand, without a retrieval. A smaller number is better: 5 beats the
    // starting value 9, 5 against the stored 5 is no rise, and 2 beats 5. A rise stores the new
    // rank for the next comparison.
    board.own.rank = 5;
    board.total = 9;
    EXPECT_TRUE(boards().isRankUp(LBMgr::kRankingList));  // from the total, 9
    EXPECT_FALSE(boards().isRankUp(LBMgr::kRankingList)); // still 5
    board.own.rank = 2;
    EXPECT_TRUE(boards().isRankUp(LBMgr::kRankingList));
    env.relaunch();
    EXPECT_EQ(env.settings().getInt("KEY_LAST_MY_RANKRanking_list"), 2);
}

TEST_F(LeaderboardServicesTest, AStoreThatCannotOpenAnswersWithFailuresThatChangeNothing) {
    // SQLite cannot open a directory as a database file, which makes the failure certain on any
    // platform.
    std::filesystem::create_directories(
        env.writablePath(CommunityService::kDatabase)); // a directory in the way
    bool failed = false;
    KTLeaderboardC::globalLeaderboard("kt_rank", 0, 10,
                                      [&](bool ok, const std::string&, const KTLeaderboardPaginator&,
                                          const KTError& error) { failed = !ok && error.code != 0; });
    boards().reportScore(100, LBMgr::kRankingList);
    boards().retrieveAllGlobalLeaderboard();
    // The callback above writes to a local variable, so its answer has to be delivered before the
    // test ends.
    runFrames(3);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(notifications.empty());
    EXPECT_FALSE(boards().getLB(LBMgr::kRankingList)->loaded);
}

// A database that could not be opened is tried again after a while, not given up for the session.
TEST_F(LeaderboardServicesTest, AStoreThatCouldNotOpenIsTriedAgainLater) {
    const std::filesystem::path inTheWay = env.writablePath(CommunityService::kDatabase);
    std::filesystem::create_directories(inTheWay);
    EXPECT_EQ(CommunityService::instance().store(), nullptr);
    std::filesystem::remove(inTheWay);
    // The obstacle is already gone, but one second short of the delay the store is still not
    // retried. The next second makes the wait exactly kReopenSeconds, which is enough.
    env.clock.advance(CommunityService::kReopenSeconds - 1.0);
    EXPECT_EQ(CommunityService::instance().store(), nullptr) << "not at every request";
    env.clock.advance(1.0);
    ASSERT_NE(CommunityService::instance().store(), nullptr);
    EXPECT_TRUE(store().reportScore("kt_rank", {"p1", "Ana", 10}));
}

// The store opens on a thread of its own as the boards are made at start-up; a report made before
// it is open waits for it and is kept, one made after finds it open.
TEST_F(LeaderboardServicesTest, TheStoreOpensOnItsOwnThreadAndAReportBeforeItIsOpenIsKept) {
    for (const bool openBeforeTheReport : {false, true}) {
        SCOPED_TRACE(openBeforeTheReport);
        // The opener waits on this gate, so the test decides when the store becomes available.
        std::promise<void> gate;
        // A shared future can be copied into the opener, which a plain std::future would not allow
        // in a std::function.
        std::shared_future<void> opened = gate.get_future().share();
        std::thread::id openedOn;
        // Set before boards() is called, because making the boards is what starts the opening.
        CommunityService::setStoreOpener([&, opened](const std::filesystem::path& file, double wallSeconds) {
            openedOn = std::this_thread::get_id();
            opened.wait();
            return LeaderboardStore::openMendingDamage(file, wallSeconds);
        });
        boards();
        EXPECT_FALSE(CommunityService::instance().storeSettled());
        // Whatever the delay, the report waits for the open rather than failing.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.set_value();
        });
        // Each path joins the releaser exactly once, since destroying a thread that is still
        // joinable ends the program. Joining before the report gives the open store; joining after
        // it lets the report start while the gate may still be shut.
        if (openBeforeTheReport) {
            releaser.join();
            ASSERT_NE(CommunityService::instance().store(), nullptr);
            EXPECT_TRUE(CommunityService::instance().storeSettled());
        }
        boards().reportScore(700, LBMgr::kRankingList);
        if (!openBeforeTheReport) {
            releaser.join();
        }
        EXPECT_NE(openedOn, std::this_thread::get_id());
        runFrames();
        EXPECT_EQ(count(Notifications::kScoreReported), 1);
        EXPECT_EQ(store().entryOf("kt_rank", CommunityService::instance().playerId())->score, 700);
        // The opener refers to locals of this pass, so it is removed before they go and before the
        // relaunch can open a store with it.
        CommunityService::setStoreOpener({});
        env.relaunch();
        // The second pass expects one notification again, so both the saved scores and the
        // recorded notifications are cleared.
        std::filesystem::remove(env.writablePath(CommunityService::kDatabase));
        notifications.clear();
    }
}

// A damaged database is kept aside and a fresh board takes its place.
TEST_F(LeaderboardServicesTest, ADamagedStoreIsMovedAsideForAFreshBoard) {
    const std::filesystem::path file = env.writablePath(CommunityService::kDatabase);
    // Plain text without a SQLite header, which opening must recognise as damaged.
    const std::string damaged(8192, 'x');
    testsupport::writeFile(file, damaged);
    boards().reportScore(300, LBMgr::kRankingList);
    runFrames();
    EXPECT_EQ(count(Notifications::kScoreReported), 1);
    EXPECT_EQ(store().playerCount("kt_rank"), 1);
    std::vector<std::filesystem::path> kept;
    // The end of the kept file's name is not fixed, so the folder is searched by prefix; exactly
    // one copy must be there.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with("leaderboard.db.damaged-")) {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream copy(kept[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), damaged);
}

TEST_F(LeaderboardServicesTest, BoardsSharingACommunityIdAreFilledByOneAnswer) {
    env.writeAsset("csv/lb.csv", "ID,KTID,NameTID\r\nOne,kt_same,T1\r\nTwo,kt_same,T2\r\n");
    boards().retrieveAllGlobalLeaderboard();
    // Five frames would leave room for a second request, yet one answer is all that arrives: it
    // marks both rows as loaded, so no board is left to ask for.
    EXPECT_EQ(runFrames(5), 1u);
    EXPECT_EQ(boards().getUnDataLB(), nullptr);
}

// Notice ids and the index kept over the runs.
class NoticeTest : public ServicesTest {
protected:
    // Both arguments are pasted in as raw JSON, so a caller can pass a real array or a quoted
    // string holding the text of one.
    void configure(const std::string& list, const std::string& available) {
        writeOnlineConfig(R"({"parameters": {"KT_INTERSTITIAL_LIST": )" + list + R"(}, "notices": )" +
                          available + "}");
    }
    std::vector<std::string> shownNotices;
    void SetUp() override {
        CommunityService::setNoticePresenter(
            [this](const LocalServiceConfig::Notice& notice, std::function<void()> closed) {
                shownNotices.push_back(notice.title);
                // Reports the notice as closed at once, so showing one is complete within the
                // call.
                closed();
            });
    }
    // The presenter captures this fixture and must not outlive it.
    void TearDown() override { CommunityService::setNoticePresenter({}); }
};

TEST_F(NoticeTest, TheIndexIsHeldInsideTheListAndWrapsToTheStart) {
    configure(R"(["n1", "n2", "n3"])", "{}");
    // An index past the end is held at the last entry: 7 becomes 2 for three ids. Moving on from
    // there wraps to 0, which is saved and survives the relaunch.
    env.settings().setInt("KEY_KT_INTERSTITIAL_IDX", 7);
    KTPlayMgr& notices = *KTPlayMgr::getInstance();
    EXPECT_EQ(notices.getCurInterstitialIndex(), 2);
    EXPECT_EQ(notices.getCurInterstitialID(), "n3");
    notices.nextInterstitial();
    EXPECT_EQ(env.settings().getInt("KEY_KT_INTERSTITIAL_IDX"), 0);
    env.relaunch();
    EXPECT_EQ(env.settings().getInt("KEY_KT_INTERSTITIAL_IDX"), 0);
}

TEST_F(NoticeTest, AtMostOneNoticeIsShownPerProcessAndAMissingOneIsSkipped) {
    configure(R"(["n1", "n2", "n3"])", R"({"n2": {"title": "Two", "text": "t2"}, "n3": {"title": "Three"}})");
    KTPlayMgr::setActivityStatusChangedCallback();
    KTPlayMgr& notices = *KTPlayMgr::getInstance(); // requests n1, which is not there
    notices.showInterstitialNotification();         // n1 skipped, n2 requested
    EXPECT_TRUE(shownNotices.empty());
    // The skip moved the index to n2 and only requested it; showing has to wait until its answer
    // is in.
    EXPECT_EQ(notices.getCurInterstitialID(), "n2");
    runFrames();
    EXPECT_EQ(std::count(notifications.begin(), notifications.end(), Notifications::kCommunityHasNews), 1);

    notices.showInterstitialNotification(); // n2 shown
    notices.showInterstitialNotification(); // nothing more in this process
    EXPECT_EQ(shownNotices, std::vector<std::string>{"Two"});
    // Showing n2 moved the index on to n3, and the refused call after it left the index there.
    EXPECT_EQ(notices.getCurInterstitialID(), "n3");
    EXPECT_EQ(notices.interstitialIds().size(), 3u); // loading again adds no duplicates
}

// The list comes from a server and may be long: repeats are dropped in one pass, in the list's
// order, each time it is read (before, 300,000 ids took minutes at every menu).
TEST_F(NoticeTest, ALongListLosesItsRepeatsInOnePass) {
    std::string list = "[";
    constexpr int kIds = 150000;
    // The ids 0 to 149,999 are written twice, giving 300,000 entries of which half must remain.
    for (int round = 0; round < 2; ++round) {
        for (int id = 0; id < kIds; ++id) {
            list += (list.size() > 1 ? ",\"" : "\"") + std::to_string(id) + "\"";
        }
    }
    configure(list + "]", "{}");
    KTPlayMgr& notices = *KTPlayMgr::getInstance();
    notices.showInterstitialNotification();
    // The second call goes through the list again on top of the ids already held, so repeats must
    // be dropped against those too.
    notices.showInterstitialNotification();
    ASSERT_EQ(notices.interstitialIds().size(), static_cast<size_t>(kIds));
    EXPECT_EQ(notices.interstitialIds().front(), "0");
    EXPECT_EQ(notices.interstitialIds().back(), std::to_string(kIds - 1));
}

TEST_F(NoticeTest, AnEmptyOrMalformedListGivesNoNotices) {
    const std::string deeplyNested = "\"" + std::string(5000, '[') + "\"";
    // In turn: empty text, an array cut short, an object instead of an array, an array of objects
    // instead of ids, and nesting too deep to parse.
    for (const std::string& list : std::vector<std::string>{R"("")", R"("[\"n1\", ")", R"("{\"n1\": 1}")",
                                                            R"("[{\"id\": 1}]")", deeplyNested}) {
        SCOPED_TRACE(list.substr(0, 40));
        // A notice for n1 is on offer in each case, so an id wrongly taken from a bad list would
        // have something to show.
        configure(list, R"({"n1": {"title": "One"}})");
        env.relaunch();
        KTPlayMgr& notices = *KTPlayMgr::getInstance();
        notices.showInterstitialNotification();
        EXPECT_TRUE(notices.interstitialIds().empty());
        EXPECT_EQ(notices.getCurInterstitialID(), "");
    }
    EXPECT_TRUE(shownNotices.empty());
}

TEST_F(ServicesTest, TheCommunityWindowReportsItsClosingLater) {
    // Registered before the window opens, since the closing is announced through this callback.
    KTPlayMgr::setViewDidDisappearCallback();
    KTPlayMgr::getInstance()->showKTPlay();
    EXPECT_TRUE(notifications.empty());
    runFrames();
    EXPECT_EQ(notifications, std::vector<std::string>{Notifications::kCommunityViewClosed});
    EXPECT_TRUE(KTPlayMgr::getInstance()->isLoggedInKTPlay());
}

} // namespace
