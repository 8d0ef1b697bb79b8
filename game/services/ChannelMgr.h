#pragma once

#include <memory>
#include <string>
#include <vector>

// The distribution channels of "channel.csv". This build belongs to channel 2: its name goes to the
// analytics start, its ad parameter selects the member of the advertising configuration.
class ChannelMgr {
public:
    static constexpr int kBuildChannel = 2;
    static constexpr const char* kTable = "channel.csv";

    struct Channel {
        int id = 0;
        std::string name;
        std::string adParameter;
        std::string ktControlKey; // kept; nothing reads it
    };

    static ChannelMgr* getInstance();

    // The name and the ad parameter of the first channel with that id; empty when there is none.
    std::string getName(int id) const;
    std::string getAdParameter(int id) const;
    std::string getCurChannelName() const { return getName(kBuildChannel); }
    // The main menu shows a community notice only when this is true.
    bool isKTEnabled() const { return true; }
    const std::vector<Channel>& channels() const { return channels_; }

private:
    ChannelMgr();
    const Channel* find(int id) const;

    std::vector<Channel> channels_;
};
