#pragma once

#include "engine/core/LogOnce.h"
#include "engine/render/AtlasPlist.h"
#include "engine/render/SpriteFrame.h"

#include <map>
#include <set>
#include <string>

namespace engine {

class FileUtils;
class TextureCache;

// Named frames of the atlases loaded so far. Frame names are unique across atlases: a later atlas
// replaces an earlier frame of the same name.
class SpriteFrameCache {
public:
    SpriteFrameCache(const FileUtils& files, TextureCache& textures);

    // Loads "<name>.plist" and its page picture; returns the number of frames added. A malformed
    // file adds what it can; a missing page adds nothing. Every fault is logged.
    int addSpriteFramesWithFile(const std::string& plistPath);
    // Adds the frames of an already parsed atlas on `page`; frames outside the page are skipped.
    int addSpriteFrames(const AtlasDescription& atlas, const TexturePtr& page, const std::string& source);
    void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);

    // nullptr (logged once per name) when no atlas has the frame.
    SpriteFramePtr getSpriteFrame(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFramesFromFile(const std::string& plistPath);
    void removeAll();
    std::size_t size() const { return frames_.size(); }

private:
    const FileUtils& files_;
    TextureCache& textures_;
    std::map<std::string, SpriteFramePtr> frames_;
    std::map<std::string, std::set<std::string>> framesByFile_;
    LogOnce loggedMissing_{"missing frames"};
};

} // namespace engine
