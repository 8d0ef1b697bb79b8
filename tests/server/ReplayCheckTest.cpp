/*
 * Checks that a game record proves its score when its steps are replayed. Records of generated
 * games must come out as Proven with the same score. Altered ones must be Refuted when they can be
 * read but do not lead to the claimed score, and Malformed when they are no usable record.
 */
#include "server/replay/ReplayCheck.h"

#include "tests/server/ServerFixture.h"

#include <gtest/gtest.h>

namespace servertest {
namespace {

using Outcome = RecordVerdict::Outcome;

// The steps member of a record, to splice one record's steps into another.
std::string stepsOf(const std::string& record) {
    // Takes everything from "steps" to the end, closing brace included. withSteps() cuts at the
    // same place, so the spliced text is whole as long as steps is the record's last member.
    return record.substr(record.find("\"steps\""));
}

std::string withSteps(const std::string& record, const std::string& steps) {
    return record.substr(0, record.find("\"steps\"")) + steps;
}

TEST(ReplayCheckTest, RecordsOfRandomAndGreedyGamesProveTheirScores) {
    const ReplayCheck check;
    for (const TapPolicy policy : {TapPolicy::Random, TapPolicy::Greedy}) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            const RecordedGame game = recordedGame(seed, policy);
            const RecordVerdict verdict = check.check(game.record);
            EXPECT_EQ(verdict.outcome, Outcome::Proven) << seed << ": " << verdict.reason;
            EXPECT_EQ(verdict.score, game.score);
        }
    }
}

TEST(ReplayCheckTest, TamperedRecordsAreRefusedWithTheirReason) {
    const ReplayCheck check;
    const RecordedGame game = recordedGame(3);
    const RecordedGame other = recordedGame(4);

    // One tap moved to another cell: the first tap of the record.
    std::string oneTapChanged = game.record;
    // Finds the first number of the steps list: it starts after the bracket and ends before the
    // next comma or bracket.
    const size_t firstStep = oneTapChanged.find('[', oneTapChanged.find("\"steps\"")) + 1;
    const size_t stepEnd = oneTapChanged.find_first_of(",]", firstStep);
    const int tap = std::stoi(oneTapChanged.substr(firstStep, stepEnd - firstStep));
    // The remainder keeps the cell within 0 to 35 and always different from the old one: 7 becomes
    // 8, and 35 becomes 0.
    oneTapChanged.replace(firstStep, stepEnd - firstStep, std::to_string((tap + 1) % 36));

    std::string forged = game.record;
    const std::string claim = "\"score\":" + std::to_string(game.score);
    forged.replace(forged.find(claim), claim.size(), "\"score\":" + std::to_string(game.score + 1000));

    const struct {
        const char* what;
        std::string text;
        Outcome outcome;
    } cases[] = {
        {"one tap changed", oneTapChanged, Outcome::Refuted},
        {"a forged score", forged, Outcome::Refuted},
        {"the steps of another board", withSteps(game.record, stepsOf(other.record)), Outcome::Refuted},
        {"a truncated record", game.record.substr(0, game.record.size() - 10), Outcome::Malformed},
        {"not a record", "{\"score\": 1}", Outcome::Malformed},
        {"nested deeply", std::string(100000, '[') + std::string(100000, ']'), Outcome::Malformed},
    };
    for (const auto& tampered : cases) {
        const RecordVerdict verdict = check.check(tampered.text);
        EXPECT_EQ(verdict.outcome, tampered.outcome) << tampered.what;
        // A refusal must say why, whichever of the two outcomes it has.
        EXPECT_FALSE(verdict.reason.empty()) << tampered.what;
    }
}

} // namespace
} // namespace servertest
