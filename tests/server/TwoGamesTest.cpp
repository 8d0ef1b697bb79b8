#include "game/services/online/OnlineCommunity.h"
#include "tests/server/ServerFixture.h"

#include <future>
#include <gtest/gtest.h>
#include <set>

namespace servertest {
namespace {

// Two game processes, each on its own data folder, play headless against one server; each then
// finds the other on the board through the community layer's leaderboard call.
TEST(TwoGamesTest, TwoGameProcessesPointedAtOneServerSeeEachOther) {
    testsupport::TempDir dir;
    ServerProcess server(dir.path(), {"--store", "sqlite:" + (dir / "server.db").string()});
    server.start();

    const std::vector<std::string> names = {"Ann", "Bob"};
    std::vector<std::unique_ptr<ServiceProcess>> games;
    for (size_t g = 0; g < names.size(); ++g) {
        const std::filesystem::path data = dir / names[g];
        testsupport::writeFile(data / "settings.json", "{\"KT_NICKNAME\": \"" + names[g] + "\"}");
        games.push_back(std::make_unique<ServiceProcess>());
        games.back()->start({SIXFOLD_GAME_BINARY, "--headless", "--autoplay", "50", "--seed",
                             std::to_string(g + 1), "--data-dir", data.string(), "--server", server.url()},
                            dir / (names[g] + ".log"));
    }
    for (auto& game : games) {
        ASSERT_EQ(game->wait(), 0);
    }

    for (size_t g = 0; g < names.size(); ++g) {
        // The same account as the game's own: its data folder.
        OnlineCommunity online(server.url(), dir / names[g], names[g],
                               [](std::function<void()> call) { call(); });
        std::promise<KTLeaderboardPaginator> answered;
        online.globalLeaderboard(
            names[g], TestClient::kBoard, 0, 100,
            [&](bool ok, const std::string&, const KTLeaderboardPaginator& page, const KTError&) {
                EXPECT_TRUE(ok);
                answered.set_value(page);
            });
        const KTLeaderboardPaginator page = answered.get_future().get();
        std::set<std::string> seen;
        for (const KTUser& user : page.users) {
            seen.insert(user.nickname);
        }
        EXPECT_EQ(seen, std::set<std::string>(names.begin(), names.end())) << names[g];
        EXPECT_EQ(page.total, 2);
        EXPECT_GT(page.myRank, 0) << names[g];
    }
}

} // namespace
} // namespace servertest
