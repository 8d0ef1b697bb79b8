/*
 * Checks how argument lists become a CommandLine: the action to take, the values read, and the
 * reason given for a refusal. parse() receives the flags without a program name and reports errors
 * in its result, so tests compare fields and need no process.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, FlagsAreReadWithTheirValues) {
    const CommandLine line = CommandLine::parse({"--lang", "zh", "--data-dir", "/tmp/x", "--seed", "42",
                                                 "--size", "720x1280", "--headless", "--autoplay", "400",
                                                 "--shots", "/tmp/s", "--server", "http://127.0.0.1:8080"});
    // Stops here with the parser's own reason, since the values below mean little after a refusal.
    ASSERT_EQ(line.action, Action::Run) << line.error;
    EXPECT_EQ(line.language, "zh");
    EXPECT_EQ(line.dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(line.seed, 42u);
    EXPECT_EQ(line.width, 720);
    EXPECT_EQ(line.height, 1280);
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.autoplayTaps, 400);
    EXPECT_EQ(line.shotsDir, std::filesystem::path("/tmp/s"));
    EXPECT_EQ(line.serverUrl, "http://127.0.0.1:8080");

    // With no flags the game still runs, and the language and server stay unset, which differs
    // from being set to an empty text.
    const CommandLine plain = CommandLine::parse({});
    EXPECT_EQ(plain.action, Action::Run);
    EXPECT_FALSE(plain.language.has_value());
    EXPECT_FALSE(plain.headless);
    EXPECT_FALSE(plain.tour);
    EXPECT_TRUE(CommandLine::parse({"--headless", "--tour"}).tour);
    EXPECT_FALSE(plain.serverUrl.has_value());
}

TEST(CommandLineTest, BadFlagsAreRefusedWithAReason) {
    // The rows cover unknown and absent values, numbers with a sign or trailing letters, sizes out
    // of range, flags that need --headless, and run modes that exclude one another. A row must
    // hold at least one flag, because the failure message reads args.front().
    const std::vector<std::vector<std::string>> cases = {
        {"--lang", "fr"},
        {"--lang"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--size", "720"},
        {"--size", "0x100"},
        {"--size", "99999x2"},
        {"--autoplay", "5"},
        {"--headless", "--autoplay", "many"},
        {"--bogus"},
        {"--shots", "/tmp/s"},
        {"--tour"},
        {"--headless", "--tour", "--autoplay", "10"},
        {"--monkey", "100"},
        {"--headless", "--monkey", "0"},
        {"--headless", "--monkey", "10", "--autoplay", "10"},
        // A headless frame is held in memory: 16384 x 16384 would take gigabytes.
        {"--headless", "--size", "16384x16384"},
        {"--headless", "--size", "4097x1136"},
        {"--server"},
        {"--server", "127.0.0.1:8080"},
    };
    for (const auto& args : cases) {
        const CommandLine line = CommandLine::parse(args);
        EXPECT_EQ(line.action, Action::Error) << args.front();
        EXPECT_FALSE(line.error.empty());
    }
    // The headless limit is inclusive: 4096 passes here while 4097 is refused above. Without
    // --headless the same 16384 x 16384 that was refused is accepted.
    EXPECT_EQ(CommandLine::parse({"--headless", "--size", "4096x4096"}).width, 4096);
    EXPECT_EQ(CommandLine::parse({"--size", "16384x16384"}).width, 16384)
        << "a window is the desktop's to size";
    EXPECT_EQ(CommandLine::parse({"--headless", "--monkey", "2500"}).monkeyEvents, 2500);
    // --version settles the outcome before the unknown flag after it can turn it into an error.
    EXPECT_EQ(CommandLine::parse({"--version", "--bogus"}).action, Action::Version);
    EXPECT_EQ(CommandLine::parse({"--help"}).action, Action::Help);
}

} // namespace
