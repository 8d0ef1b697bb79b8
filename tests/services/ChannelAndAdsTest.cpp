/*
 * Checks how one row of the channel table selects the ad networks, and how the manager then picks
 * among them for banners, interstitials and videos. A test writes its assets first and asks for a
 * singleton afterwards, because the configuration is read when the manager is made. A recording
 * host takes the place of the platform's bridge: the test sets which networks are ready, calls the
 * manager, then compares the recorded calls and the log. Draining the record between steps keeps
 * each expectation to the action just before it.
 */
#include "game/services/AdsBridge.h"
#include "game/services/AdsMgr.h"
#include "game/services/ChannelMgr.h"
#include "tests/services/ServicesFixture.h"

#include <json/value.h>
#include <map>
#include <set>

namespace {

// The order of the rows matters: "02" and "2" both read as 2, so the earlier one hides the later.
// "x" has no leading digits and reads as 0. The ad tests use this table too, which is why their
// networks sit under desktop_ads.
const char* const kChannels = "ID,Name,AdParameter,KTControlKey\r\n"
                              "1,other,other_ads,k1\r\n"
                              "02,desktop,desktop_ads,k2\r\n"
                              "2,second,second_ads,k3\r\n"
                              "x,broken,broken_ads,k4\r\n";

TEST_F(ServicesTest, ChannelsAreFoundByTheirLeadingNumber) {
    env.writeAsset("channel.csv", kChannels);
    const ChannelMgr& channels = *ChannelMgr::getInstance();
    EXPECT_EQ(channels.getCurChannelName(), "desktop"); // "02" is 2, the first row of 2 wins
    EXPECT_EQ(channels.getAdParameter(ChannelMgr::kBuildChannel), "desktop_ads");
    EXPECT_EQ(channels.getName(0), "broken");
    EXPECT_EQ(channels.getName(7), "");
    EXPECT_EQ(channels.getAdParameter(7), "");
    EXPECT_TRUE(channels.isKTEnabled());
}

TEST_F(ServicesTest, WithoutTheBuildChannelThereIsNoNameAndNoAdParameter) {
    env.writeAsset("channel.csv", "ID,Name,AdParameter,KTControlKey\r\n1,other,other_ads,k1\r\n");
    EXPECT_EQ(ChannelMgr::getInstance()->getCurChannelName(), "");
    // Networks are configured, but none for a channel that has a row here, so the list must stay
    // empty and not fall back to those of other_ads.
    env.writeAsset("ads.json", R"({"": {"a": {"state": 1}}, "other_ads": {"b": {"state": 1}}})");
    EXPECT_TRUE(AdsMgr::getInstance()->allList().empty());
}

// A host whose networks are ready or not as the test says, recording what it is asked.
class FakeAdsHost final : public AdsBridge {
public:
    // One set answers for both interstitials and videos; a network missing from it is not ready
    // for either.
    std::set<std::string> ready;
    std::vector<std::string> calls;

    void init(const std::string& n) override { calls.push_back("init " + n); }
    void showBanner(bool flag, const std::string& n) override {
        calls.push_back(std::string("banner ") + (flag ? "1 " : "0 ") + n);
    }
    void hideBanner(const std::string& n) override { calls.push_back("hide " + n); }
    bool interstitialReady(const std::string& n) override { return ready.count(n) != 0; }
    void showInterstitial(const std::string& n) override { calls.push_back("interstitial " + n); }
    bool isVideoReady(const std::string& n) override { return ready.count(n) != 0; }

protected:
    void playVideo(const std::string& n) override { calls.push_back("video " + n); }
};

class AdsMgrTest : public ServicesTest {
protected:
    void SetUp() override {
        env.writeAsset("channel.csv", kChannels);
        // The host has to be in place before the first ads(), since making the manager already
        // sends an init to each configured network.
        AdsBridge::install(host);
    }
    // The installed host is static state that outlives the fixture, so it is taken out before the
    // next test runs.
    void TearDown() override { AdsBridge::install(nullptr); }

    AdsMgr& ads() { return *AdsMgr::getInstance(); }
    static std::vector<std::string> names(const std::vector<AdsMgr::ADConfig>& list) {
        std::vector<std::string> result;
        for (const auto& entry : list) {
            result.push_back(entry.name);
        }
        return result;
    }
    // Hands over the record and leaves an empty one, so a call is seen by one expectation only.
    std::vector<std::string> takeCalls() { return std::exchange(host->calls, {}); }

    std::shared_ptr<FakeAdsHost> host = std::make_shared<FakeAdsHost>();
};

TEST_F(AdsMgrTest, TheConfigurationOfThisChannelMakesThePrimarySecondaryAndAllLists) {
    // State 1 makes a network primary and state 2 secondary, each list sorted by rising priority:
    // B (1) comes before A (2), and D without a priority comes after C (0). The rest must be
    // dropped without an error: an unlisted state (E), no state (F), a state that is text (G), an
    // entry that is no object (H) and a number too large for an int (I).
    env.writeAsset("ads.json", R"({
        "desktop_ads": {"A": {"state": 1, "priority": 2}, "B": {"state": 1, "priority": 1},
                        "D": {"state": 2}, "C": {"state": 2, "priority": 0}, "E": {"state": 3},
                        "F": {"priority": 1}, "G": {"state": "1"}, "H": 5, "I": {"state": 1e30}},
        "other_ads": {"Z": {"state": 1}}
    })");
    EXPECT_EQ(names(ads().primaryList()), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(names(ads().secondaryList()), (std::vector<std::string>{"C", "D"}));
    // The combined list is in the order of the names, not of the priorities, and the init calls
    // follow it.
    EXPECT_EQ(names(ads().allList()), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"init A", "init B", "init C", "init D"}));
}

TEST_F(AdsMgrTest, TheOnlineValueComesBeforeTheAssetAndAMalformedOneConfiguresNothing) {
    env.writeAsset("ads.json", R"({"desktop_ads": {"asset": {"state": 1}}})");
    // Nesting this deep must be refused like other malformed text instead of exhausting the
    // parser's stack.
    const std::string deeplyNested(5000, '[');
    // Only an empty online value lets the asset through. One that is cut short, or is valid JSON
    // but no object, still replaces the asset and leaves no networks.
    const struct {
        std::string online;
        std::vector<std::string> all;
    } cases[] = {
        {R"({"desktop_ads": {"online": {"state": 2}}} // comments are allowed)", {"online"}},
        {R"({"desktop_ads": {"online": {"state": 1)", {}},
        {R"(["desktop_ads"])", {}},
        {R"("desktop_ads")", {}},
        {"", {"asset"}},
        {deeplyNested, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.online.substr(0, 40));
        Json::Value root;
        // The configuration is text inside a JSON document, so it is set through Json::Value,
        // which does the escaping.
        root["parameters"]["UM_CFG_AD"] = c.online;
        writeOnlineConfig(root.toStyledString());
        // The manager keeps what it has read, so each case needs a new start after its value is
        // written.
        env.relaunch();
        EXPECT_EQ(names(ads().allList()), c.all);
    }
}

TEST_F(AdsMgrTest, InterstitialsRotateThroughTheReadyNetworks) {
    env.writeAsset("ads.json", R"({"desktop_ads": {"A": {"state": 1, "priority": 2},
                                                   "B": {"state": 1, "priority": 1},
                                                   "C": {"state": 2}}})");
    host->ready = {"A", "B"};
    ads();
    takeCalls();
    // The primary list is B, A by priority, so the index goes 0, 1 and back to 0, which leaves A
    // next in turn.
    for (const char* expected : {"B", "A", "B"}) {
        ads().showInterstitial();
        EXPECT_EQ(takeCalls(), std::vector<std::string>{std::string("interstitial ") + expected});
    }

    // A not ready: it is asked to load (shown), logged, and B is shown.
    host->ready = {"B"};
    env.logLines.clear();
    ads().showInterstitial(); // the index is at A
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"interstitial A", "interstitial B"}));
    EXPECT_EQ(env.logLines, (std::vector<std::string>{"-- A not ready --", "-- B is ready --",
                                                      "-- showInterstitial type -- B"}));

    // No primary ready: the secondary one is shown and the primary index still moves on.
    host->ready = {"C"};
    const int index = ads().interstitialIndex();
    ads().showInterstitial();
    // Only the last call is compared, because primaries that are not ready may be asked to load
    // before it, as A was above.
    EXPECT_EQ(takeCalls().back(), "interstitial C");
    EXPECT_EQ(ads().interstitialIndex(), index + 1);

    host->ready = {};
    env.logLines.clear();
    ads().showInterstitial();
    EXPECT_EQ(env.logLines.back(), "-- no interstitial to show -- ");
}

TEST_F(AdsMgrTest, TheSearchStartsOverPastTheEndAndBannersWalkThePrimaryList) {
    env.writeAsset("ads.json", R"({"desktop_ads": {"A": {"state": 1, "priority": 1},
                                                   "B": {"state": 1, "priority": 2},
                                                   "C": {"state": 1, "priority": 3}, "S": {"state": 2}}})");
    host->ready = {"A", "B", "C"};
    // The index is passed by reference: 5 lies past the end of three networks, so the search
    // restarts and writes 0 back.
    int index = 5;
    EXPECT_EQ(ads().getShowType(ads().primaryList(), index, false), "A");
    EXPECT_EQ(index, 0);
    index = 1;
    EXPECT_EQ(ads().getShowType({}, index, false), "");
    takeCalls();

    // Four banners over three primaries give A, B, C and A again, with the flag alternating 1, 0,
    // 1, 0. S is secondary and gets no banner, yet hiding reaches it as well.
    for (int i = 0; i < 4; ++i) {
        ads().showBannner(i % 2 == 0);
    }
    ads().hiddenBanner();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"banner 1 A", "banner 0 B", "banner 1 C", "banner 0 A",
                                                     "hide A", "hide B", "hide C", "hide S"}));
}

TEST_F(AdsMgrTest, EmptyListsShowNothing) {
    env.writeAsset("ads.json", R"({"other_ads": {"A": {"state": 1}}})");
    ads().showBannner(true);
    ads().showInterstitial();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(env.logLines.back(), "-- no interstitial to show -- ");
}

TEST_F(AdsMgrTest, VideosAlternateTheirFirstChoice) {
    // What alternates is the network tried first, not the one shown. The third turn starts with
    // vungle and falls back to unity, the fourth starts with unity and falls back to vungle. After
    // two turns with nothing ready the seventh starts with vungle again, although vungle was also
    // the last one shown.
    const struct {
        std::set<std::string> ready;
        bool shown;
        const char* network;
    } turns[] = {
        {{"vungle", "unity"}, true, "vungle"},
        {{"vungle", "unity"}, true, "unity"},
        {{"unity"}, true, "unity"},
        {{"vungle"}, true, "vungle"},
        {{}, false, nullptr},
        {{}, false, nullptr},
        {{"vungle", "unity"}, true, "vungle"},
    };
    for (const auto& turn : turns) {
        host->ready = turn.ready;
        EXPECT_EQ(ads().showVideo(), turn.shown);
        const auto calls = takeCalls();
        if (turn.network != nullptr) {
            EXPECT_EQ(calls, std::vector<std::string>{std::string("video ") + turn.network});
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    // Asking for a network by name has no fallback: unity is ready, but a request for vungle still
    // fails.
    host->ready = {"unity"};
    EXPECT_FALSE(ads().showVideo("vungle"));
    EXPECT_TRUE(ads().showVideo("unity"));
}

TEST_F(AdsMgrTest, WithoutAHostNothingIsReady) {
    // Removes the host that SetUp installed; current() must still return a bridge that can be
    // called.
    AdsBridge::install(nullptr);
    EXPECT_FALSE(ads().showVideo());
    EXPECT_FALSE(AdsBridge::current().interstitialReady("A"));
}

} // namespace
