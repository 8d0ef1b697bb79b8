/*
 * Checks the device layer without a real desktop: base64 coding, the choice of language, the
 * filter on links, and the requests and clipboard text that a device keeps. The language tests
 * work from the inside out, first the code taken from one locale string, then the device's answer,
 * then the order in which the sources are asked. The environment and desktop list are passed in as
 * functions, so the machine's own settings play no part in that order.
 */
#include "engine/device/Device.h"

#include "engine/device/Base64.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::base64Decode;
using engine::base64Encode;

TEST(Base64, MatchesTheStandardVectorsBothWays) {
    // The last pair gives its length because the text starts with a zero byte, where a plain
    // literal would end. Its bits split into 0, 15, 63 and 62, so it also covers both symbols of
    // the alphabet.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain);
    }
    // 256 bytes are 85 groups of three and one left over, so this round trip ends in padding too.
    std::string every;
    for (int i = 0; i < 256; ++i) {
        every += static_cast<char>(i);
    }
    EXPECT_EQ(base64Decode(base64Encode(every)), every);
}

TEST(Base64, DecodingSkipsLineBreaksAndRefusesEverythingElse) {
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(base64Decode("Zm8"), "fo"); // unpadded
    // Wrong padding, a lone character that holds only six bits, symbols outside the alphabet, and
    // data after padding each refuse the whole input rather than return a part.
    for (const char* bad : {"Zg=", "Z", "Zm9v!", "Zg==Zg==", "=Zg=", "Zm9vY===", "Zm-v", "Zg=a"}) {
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
    }
}

TEST(DeviceLanguage, ComesFromTheOverrideOrTheLocale) {
    struct Case {
        const char* locale;
        const char* code;
    };
    for (const Case& c :
         {Case{"zh_CN.UTF-8", "zh"}, Case{"zh-Hans", "zh"}, Case{"en_US", "en"}, Case{"de", "de"},
          Case{"C", ""}, Case{"POSIX", ""}, Case{"", ""}, Case{"12_34", ""}}) {
        EXPECT_EQ(engine::languageCodeFromLocale(c.locale), c.code) << c.locale;
    }
    // The device narrows the code further: "de" is a valid code above, yet here it becomes "en",
    // as does a locale without a language.
    EXPECT_EQ(engine::Device(true, "zh_TW").languageCode(), "zh");
    EXPECT_EQ(engine::Device(true, "EN").languageCode(), "en");
    EXPECT_EQ(engine::Device(true, "C").languageCode(), "en");
    EXPECT_EQ(engine::Device(true, "de_DE").languageCode(), "en");
}

TEST(DeviceLanguage, FollowsLcAllThenLcMessagesThenLangThenTheDesktop) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> desktop;
        const char* language;
    };
    // An empty variable counts as unset, but a "C" or French one still decides and gives "en",
    // even with Chinese further down. The desktop's list is reached only when no variable has a
    // value, and its "C" entry is passed over.
    const Case cases[] = {
        {"zh_CN.UTF-8", nullptr, "en_US.UTF-8", {}, "zh"},
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", {}, "en"},
        {"", "zh_TW.UTF-8", "en_US.UTF-8", {}, "zh"},
        {nullptr, nullptr, "zh_HK", {"en"}, "zh"},
        {nullptr, nullptr, "fr_FR.UTF-8", {"zh"}, "en"},
        {"C", nullptr, "zh_CN.UTF-8", {}, "en"},
        {nullptr, nullptr, nullptr, {"zh_CN"}, "zh"},
        {nullptr, nullptr, "", {"C", "zh-Hans"}, "zh"},
        {nullptr, nullptr, nullptr, {}, "en"},
    };
    for (const Case& c : cases) {
        const auto environment = [&c](const std::string_view name) -> const char* {
            return name == "LC_ALL"        ? c.lcAll
                   : name == "LC_MESSAGES" ? c.lcMessages
                   : name == "LANG"        ? c.lang
                                           : nullptr;
        };
        EXPECT_EQ(engine::chooseLanguage(environment, [&c] { return c.desktop; }), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(DeviceLinks, OnlyKnownSchemesWithoutSpacesOpen) {
    for (const char* good : {"https://example.org/a?b=c", "http://example.org", "market://details?id=a.b",
                             "mailto:team@example.org", "HTTPS://EXAMPLE.ORG"}) {
        EXPECT_TRUE(engine::isOpenableUrl(good)) << good;
    }
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b",
                            "https://a\nb", "; rm -rf /", "-e https://x", "ftp://example.org"}) {
        EXPECT_FALSE(engine::isOpenableUrl(bad)) << bad;
    }
    engine::Device device(true, std::nullopt);
    EXPECT_TRUE(device.openUrl("https://example.org"));
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    device.vibrate(0.5f);
    device.showMessageBox("Title", "Body");
    // Three requests from four calls: the refused link leaves no entry, so the message box is at
    // index 2.
    ASSERT_EQ(device.requests().size(), 3u);
    EXPECT_EQ(device.requests()[0].text, "https://example.org");
    EXPECT_EQ(device.requests()[2].kind, engine::Device::Request::MessageBox);
    EXPECT_EQ(device.requests()[2].text, "Title\nBody");
}

TEST(DeviceClipboard, KeepsTheTextWithOrWithoutVideo) {
    engine::Device device(true, std::nullopt);
    device.setClipboardText("invite code 42");
    EXPECT_EQ(device.clipboardText(), "invite code 42");
}

} // namespace
