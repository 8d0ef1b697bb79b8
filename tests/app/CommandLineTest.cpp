#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, FlagsAreReadWithTheirValues) {
    const CommandLine line =
        CommandLine::parse({"--lang", "zh", "--data-dir", "/tmp/x", "--seed", "42", "--size", "720x1280",
                            "--headless", "--autoplay", "400", "--shots", "/tmp/s"});
    ASSERT_EQ(line.action, Action::Run) << line.error;
    EXPECT_EQ(line.language, "zh");
    EXPECT_EQ(line.dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(line.seed, 42u);
    EXPECT_EQ(line.width, 720);
    EXPECT_EQ(line.height, 1280);
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.autoplayTaps, 400);
    EXPECT_EQ(line.shotsDir, std::filesystem::path("/tmp/s"));

    const CommandLine plain = CommandLine::parse({});
    EXPECT_EQ(plain.action, Action::Run);
    EXPECT_FALSE(plain.language.has_value());
    EXPECT_FALSE(plain.headless);
    EXPECT_FALSE(plain.tour);
    EXPECT_TRUE(CommandLine::parse({"--headless", "--tour"}).tour);
}

TEST(CommandLineTest, BadFlagsAreRefusedWithAReason) {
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
    };
    for (const auto& args : cases) {
        const CommandLine line = CommandLine::parse(args);
        EXPECT_EQ(line.action, Action::Error) << args.front();
        EXPECT_FALSE(line.error.empty());
    }
    EXPECT_EQ(CommandLine::parse({"--version", "--bogus"}).action, Action::Version);
    EXPECT_EQ(CommandLine::parse({"--help"}).action, Action::Help);
}

} // namespace
