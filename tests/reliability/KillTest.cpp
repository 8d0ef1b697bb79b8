// The real binary killed with SIGKILL at random moments while the bot plays: every next start must
// find the last or the previous document whole, no counter may go back, and nothing is kept aside
// as damaged; the temporary files a kill leaves are gone after the next start.
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "tests/reliability/GameProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>

namespace reliability {
namespace {

// The counters compared between two starts: a run may raise them or leave them alone, but a lower
// value counts as a loss.
struct Progress {
    int launches = 0;
    int bestScore = 0;
    int syntheses = 0;
};

// A missing member reads as 0: on a const Json::Value a missing "song" or "1" yields null, and
// get() on null returns its default. The caller passes an object, which check() makes sure of.
Progress progressOf(const Json::Value& document) {
    return {document.get("accessGameTime", 0).asInt(), document["song"]["1"].get("high_score", 0).asInt(),
            document.get("AccumulativeSynthesis", 0).asInt()};
}

// A lane keeps its folder, counts and failure texts to itself, so run() needs no lock on its own
// thread; the test reads them after the join.
class KillLane {
public:
    KillLane(int lane, int kills, const std::filesystem::path& dir) : lane_(lane), kills_(kills), dir_(dir) {}

    void run() {
        std::mt19937 random(static_cast<uint32_t>(lane_ + 1));
        std::uniform_int_distribution<int> moment(100, 2500);
        const std::filesystem::path data = dir_ / "data";
        // Stays empty until a document has been read, since an early kill can come before the
        // first save.
        std::optional<Progress> last;
        for (int kill = 0; kill < kills_; ++kill) {
            GameRun run;
            // The data folder is the same for the whole lane, so a start meets what the previous
            // kill left. The seed changes with the run: lane 1, kill 3 plays with 100003.
            run.args = {"--headless",
                        "--autoplay",
                        "1000000",
                        "--lang",
                        "en",
                        "--seed",
                        std::to_string(lane_ * 100000 + kill),
                        "--data-dir",
                        data.string()};
            run.killAfter = std::chrono::milliseconds(moment(random));
            const GameResult result = runGame(run, dir_ / "log.txt");
            ++counts_.kills;
            check(result, data, last, "kill " + std::to_string(kill));
        }
        // One ordinary start after the last kill.
        GameRun calm;
        calm.args = {"--headless", "--lang", "en", "--data-dir", data.string()};
        // Taken before check(), which overwrites `last` with what the calm run saved.
        const int launchesBefore = last ? last->launches : 0;
        const GameResult result = runGame(calm, dir_ / "log.txt");
        if (result.exitCode != 0) {
            failures_.push_back("the start after the kills failed");
        }
        check(result, data, last, "the start after the kills");
        // Counted only here, because a temporary file right after a kill is allowed.
        counts_.staleTemporaries += static_cast<int>(filesNamed(data, ".tmp.").size());
        // If the last kill left 24 launches, the document must now say 25; without any readable
        // document this fails as well.
        if (!last || last->launches != launchesBefore + 1) {
            failures_.push_back("the start after the kills was not counted once");
        }
    }

    const SoakCounts& counts() const { return counts_; }
    const std::vector<std::string>& failures() const { return failures_; }

private:
    // Looks at both ends of a run: its log tells how the start read the earlier document, the
    // folder shows what the run left behind.
    void check(const GameResult& result, const std::filesystem::path& data, std::optional<Progress>& last,
               const std::string& when) {
        if (result.logHas("cannot be read")) {
            ++counts_.losses;
            failures_.push_back(when + ": the start found a document it could not read");
        }
        const auto document = savedDocument(data);
        if (last && (!document || document->isNull())) {
            ++counts_.losses;
            failures_.push_back(when + ": the document is gone or damaged");
        }
        if (document && document->isObject()) {
            const Progress now = progressOf(*document);
            // Equal values pass, since a kill may land before anything new is saved.
            if (last && (now.launches < last->launches || now.bestScore < last->bestScore ||
                         now.syntheses < last->syntheses)) {
                ++counts_.losses;
                failures_.push_back(when + ": a counter went back");
            }
            // Moves on even after a loss, so one drop is not reported again for the kills that
            // follow.
            last = now;
        }
        if (const auto settings = engine::readWholeFile(data / "settings.json")) {
            Json::Value root;
            if (!engine::parseJsonText(*settings, root) || !root.isObject()) {
                ++counts_.losses;
                failures_.push_back(when + ": settings.json is damaged");
            }
        }
        // Counts the files present now, so a copy that stays in the folder is added again by later
        // checks.
        counts_.damagedCopies += static_cast<int>(filesNamed(data, ".damaged").size());
        counts_.crashes += static_cast<int>(result.crashLines().size());
    }

    int lane_;
    int kills_;
    std::filesystem::path dir_;
    SoakCounts counts_;
    std::vector<std::string> failures_;
};

TEST(KillTest, EveryStartAfterAKillFindsTheProgressWholeAndNothingGoesBack) {
    const SoakPlan& plan = soakPlan();
    std::vector<std::unique_ptr<testsupport::TempDir>> dirs;
    std::vector<std::unique_ptr<KillLane>> lanes;
    for (int lane = 0; lane < plan.lanes; ++lane) {
        dirs.push_back(std::make_unique<testsupport::TempDir>());
        // The first lanes take the remainder: 25 kills in 2 lanes become 13 and 12.
        const int kills = plan.kills / plan.lanes + (lane < plan.kills % plan.lanes ? 1 : 0);
        lanes.push_back(std::make_unique<KillLane>(lane, kills, dirs.back()->path()));
    }
    std::vector<std::thread> threads;
    for (auto& lane : lanes) {
        // The lambda refers to the vector's element, so `lanes` is filled completely before the
        // first thread starts.
        threads.emplace_back([&lane] { lane->run(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    SoakCounts& total = soakCounts();
    for (const auto& lane : lanes) {
        // Losses need no check of their own below: wherever check() counts one, it also adds a
        // failure text.
        for (const std::string& failure : lane->failures()) {
            ADD_FAILURE() << failure;
        }
        total.kills += lane->counts().kills;
        total.losses += lane->counts().losses;
        total.damagedCopies += lane->counts().damagedCopies;
        total.staleTemporaries += lane->counts().staleTemporaries;
        total.crashes += lane->counts().crashes;
    }
    EXPECT_EQ(total.kills, plan.kills);
    EXPECT_EQ(total.damagedCopies, 0);
    EXPECT_EQ(total.staleTemporaries, 0) << "temporary files of killed runs outlived the next start";
    EXPECT_EQ(total.crashes, 0);
}

} // namespace
} // namespace reliability
