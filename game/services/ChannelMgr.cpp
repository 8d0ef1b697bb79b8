/*
 * Reads the channel table into memory at construction and answers lookups by id from that copy.
 */
#include "game/services/ChannelMgr.h"

#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"
#include "game/progress/CatalogueNumber.h"

ChannelMgr* ChannelMgr::getInstance() {
    static std::unique_ptr<ChannelMgr> instance;
    return GameSingletons::instance(instance, [] { return std::unique_ptr<ChannelMgr>(new ChannelMgr()); });
}

ChannelMgr::ChannelMgr() {
    const Csv table = EncryptUtil::loadCsv(kTable, true, false);
    // Row 0 is skipped; the cells of the others are read by column name.
    for (size_t row = 1; row < table.size(); ++row) {
        const Row& cells = table[row];
        channels_.push_back(
            {catalogueNumber(cells["ID"]), cells["Name"], cells["AdParameter"], cells["KTControlKey"]});
    }
}

// The pointer leads into channels_, which is filled in the constructor; adding channels later
// could invalidate it.
const ChannelMgr::Channel* ChannelMgr::find(int id) const {
    for (const Channel& channel : channels_) {
        if (channel.id == id) {
            return &channel;
        }
    }
    return nullptr;
}

std::string ChannelMgr::getName(int id) const {
    const Channel* channel = find(id);
    return channel ? channel->name : std::string();
}

// An empty answer, whether from an unknown id or a blank cell, makes AdsMgr::load configure no
// network.
std::string ChannelMgr::getAdParameter(int id) const {
    const Channel* channel = find(id);
    return channel ? channel->adParameter : std::string();
}
