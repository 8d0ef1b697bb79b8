/*
 * Checks how the simulator's command line becomes options: accepted arguments must give the
 * expected values, and bad ones must give no options and an error text. Both tests go through one
 * small helper that takes a braced list of arguments.
 */
#include "tools/sim/SimOptions.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

SimOptionsResult parse(std::vector<std::string_view> args) {
    return parseSimOptions(args);
}

TEST(SimOptions, ReadsEveryFlagInBothForms) {
    // Flags are given both as two arguments and joined with an equals sign. The seed is the
    // largest unsigned 64-bit value, so a signed or narrower parse would fail.
    SimOptionsResult result = parse({"--games", "25", "--seed=18446744073709551615", "--policy", "greedy",
                                     "--trace=out.jsonl", "--record", "games.jsonl", "--replay=old.jsonl"});
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_EQ(result.options->games, 25);
    EXPECT_EQ(result.options->seed, 18446744073709551615ULL);
    EXPECT_EQ(result.options->policy, TapPolicy::Greedy);
    EXPECT_EQ(result.options->tracePath, "out.jsonl");
    EXPECT_EQ(result.options->recordPath, "games.jsonl");
    EXPECT_EQ(result.options->replayPath, "old.jsonl");
    EXPECT_FALSE(result.options->help);

    SimOptionsResult defaults = parse({});
    ASSERT_TRUE(defaults.options.has_value());
    EXPECT_EQ(defaults.options->policy, TapPolicy::Random);
    EXPECT_TRUE(defaults.options->tracePath.empty());
    EXPECT_TRUE(parse({"--help"}).options->help);
}

TEST(SimOptions, RefusesBadArguments) {
    // The count 2000000000 still fits a 32-bit int, so it must be refused by a limit and not by
    // overflow.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--games"},          {"--games", "0"},       {"--games", "-3"}, {"--games", "12x"},
        {"--games", ""},      {"--games=2000000000"}, {"--seed", "-1"},  {"--seed", "0x10"},
        {"--policy", "best"}, {"--policy"},           {"--trace="},      {"--frobnicate"},
        {"--replay"},         {"--record="},          {"games", "10"},   {"--help=yes"},
    };
    for (const auto& args : cases) {
        SimOptionsResult result = parse(args);
        std::string joined;
        for (auto arg : args) {
            joined += std::string(arg) + " ";
        }
        EXPECT_FALSE(result.options.has_value()) << joined;
        EXPECT_FALSE(result.error.empty()) << joined;
    }
}

} // namespace
