/*
 * Tests the analytics calls against local files: session events go to a log, and online parameters
 * are read from a configuration file. The fixture supplies a clock that the tests set and the log
 * lines they search. Parameter values are kept between calls, so a test that rewrites the
 * configuration must call updateOnlineConfig() before it can see the change.
 */
#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "game/services/MobClickCpp.h"
#include "game/services/__Umeng.h"
#include "tests/services/ServicesFixture.h"

#include <algorithm>

namespace {

// A missing file gives an empty list. Text after the last newline is left out, so an event without
// its line end shows up as missing.
std::vector<std::string> eventLog(const testsupport::GameTestEnvironment& env) {
    std::vector<std::string> lines;
    const auto text = engine::readWholeFile(env.writablePath(umeng::MobClickCpp::kEventLog)).value_or("");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST_F(ServicesTest, SessionsAreLoggedWithTheChannelButNeverTheKey) {
    env.clock.set(1000.5);
    umeng::MobClickCpp::applicationDidEnterBackground(); // before the start: nothing
    __Umeng::start("0123456789abcdef01234567", "desk\ttop");
    env.clock.set(1060);
    umeng::MobClickCpp::applicationDidEnterBackground();
    umeng::MobClickCpp::applicationWillEnterForeground();
    umeng::MobClickCpp::end();
    // Time 1000.5 is logged as 1000. Tabs separate the fields, so the tab in the channel name
    // becomes a space; events without details still end in a tab.
    EXPECT_EQ(eventLog(env), (std::vector<std::string>{"1000\tstart\tchannel=desk top", "1060\tbackground\t",
                                                       "1060\tforeground\t", "1060\tend\t"}));
    const std::string everything = engine::readWholeFile(env.writablePath("analytics.log")).value_or("");
    // Looks for the first 16 of the key's 24 characters, so a key cut short after them is found as
    // well.
    EXPECT_EQ(everything.find("0123456789abcdef"), std::string::npos);
    for (const auto& line : env.logLines) {
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    }
}

TEST_F(ServicesTest, OnlineParametersComeFromTheLocalConfiguration) {
    writeOnlineConfig(R"({"parameters": {"UM_CFG_AD": "{\"a\": 1}", "KT_INTERSTITIAL_LIST": ["n1", 2]}})");
    EXPECT_EQ(__Umeng::getConfigParam("UM_CFG_AD"), "{\"a\": 1}");
    // A parameter that is not a string comes back as compact JSON text, while a string comes back
    // unchanged.
    EXPECT_EQ(__Umeng::getConfigParam("KT_INTERSTITIAL_LIST"), "[\"n1\",2]");
    EXPECT_EQ(__Umeng::getConfigParam("missing"), "");

    // A later change arrives when the configuration is asked for again.
    writeOnlineConfig(R"({"parameters": {"UM_CFG_AD": "new"}})");
    EXPECT_EQ(__Umeng::getConfigParam("UM_CFG_AD"), "{\"a\": 1}");
    umeng::MobClickCpp::updateOnlineConfig();
    EXPECT_EQ(__Umeng::getConfigParam("UM_CFG_AD"), "new");
}

TEST_F(ServicesTest, ADamagedConfigurationHasNoParameters) {
    // 5000 brackets that are never closed: a parser that recurses for each level must refuse this
    // without exhausting the stack.
    const std::string deeplyNested = R"({"parameters": )" + std::string(5000, '[');
    for (const std::string& text : std::vector<std::string>{"{\"parameters\": ", "[1, 2]",
                                                            R"({"parameters": "UM_CFG_AD"})", deeplyNested}) {
        writeOnlineConfig(text);
        // Makes each text be read in turn; otherwise the values kept from the one before could
        // answer.
        umeng::MobClickCpp::updateOnlineConfig();
        EXPECT_EQ(__Umeng::getConfigParam("UM_CFG_AD"), "") << text.substr(0, 40);
    }
}

} // namespace
