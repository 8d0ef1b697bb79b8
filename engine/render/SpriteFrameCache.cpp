/*
 * Keeps atlas frames by name and remembers which plist supplied which names, so that an atlas can
 * be unloaded as a unit. Loading reads and parses the plist, fetches its page through the texture
 * cache, then registers the frames that fit on the page. The two maps have to change together:
 * when a name is replaced, its earlier owner must give it up, or unloading that owner would remove
 * the newer frame.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <filesystem>

namespace engine {

SpriteFrameCache::SpriteFrameCache(const FileUtils& files, TextureCache& textures)
    : files_(files), textures_(textures) {}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    const auto contents = files_.getContents(plistPath);
    if (!contents) {
        warningLog("atlas %s: file not found", plistPath.c_str());
        return 0;
    }
    const AtlasDescription atlas = parseAtlasPlist(*contents);
    // Problems found by the parser are logged but do not stop the load; the entries it did return
    // are still added.
    for (const std::string& problem : atlas.problems) {
        warningLog("atlas %s: %s", plistPath.c_str(), problem.c_str());
    }
    // The page sits beside the plist; without a name in the metadata it is "<name>.png".
    const std::filesystem::path plist(plistPath);
    // For "ui/board.plist" without a page name in the metadata this gives "board.png", and the
    // path below becomes "ui/board.png".
    const std::string pageName =
        atlas.textureFileName.empty() ? plist.stem().string() + ".png" : atlas.textureFileName;
    const std::string pagePath = (plist.parent_path() / pageName).generic_string();
    const TexturePtr page = textures_.addImage(pagePath);
    if (!page) {
        warningLog("atlas %s: page picture %s not found, no frames added", plistPath.c_str(),
                   pagePath.c_str());
        return 0;
    }
    return addSpriteFrames(atlas, page, plistPath);
}

int SpriteFrameCache::addSpriteFrames(const AtlasDescription& atlas, const TexturePtr& page,
                                      const std::string& source) {
    int added = 0;
    for (const AtlasFrameEntry& entry : atlas.frames) {
        // Entry sizes are as displayed, so a rotated 10 x 6 entry needs 6 columns and 10 rows of
        // the page. Testing the displayed size instead would misjudge rotated frames near the
        // right or bottom edge.
        const int storedWidth = entry.rotated ? entry.height : entry.width;
        const int storedHeight = entry.rotated ? entry.width : entry.height;
        if (entry.x + storedWidth > page->width() || entry.y + storedHeight > page->height()) {
            warningLog("atlas %s: frame \"%s\" lies outside its %d x %d page, skipped", source.c_str(),
                       entry.name.c_str(), page->width(), page->height());
            continue;
        }
        auto frame = std::make_shared<SpriteFrame>();
        frame->name = entry.name;
        frame->texture = page;
        frame->x = entry.x;
        frame->y = entry.y;
        frame->width = entry.width;
        frame->height = entry.height;
        frame->rotated = entry.rotated;
        frame->offsetX = entry.offsetX;
        frame->offsetY = entry.offsetY;
        frame->sourceWidth = static_cast<float>(entry.sourceWidth);
        frame->sourceHeight = static_cast<float>(entry.sourceHeight);
        if (frames_.count(entry.name) != 0) {
            warningLog("atlas %s: frame \"%s\" replaces an earlier one", source.c_str(), entry.name.c_str());
            // The name is taken from every plist's set before being entered under the current
            // source. Loading the same plist twice works too: the name leaves its set and goes
            // back in below.
            for (auto& [file, names] : framesByFile_) {
                names.erase(entry.name);
            }
        }
        frames_[entry.name] = frame;
        framesByFile_[source].insert(entry.name);
        // Replacements count as added, so the result can exceed the growth of the cache.
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name) {
    if (frame) {
        frames_[name] = frame;
    }
}

SpriteFramePtr SpriteFrameCache::getSpriteFrame(const std::string& name) {
    if (auto found = frames_.find(name); found != frames_.end()) {
        return found->second;
    }
    // The name is noted on a miss, so a look-up repeated each frame does not flood the log.
    if (loggedMissing_.first(name)) {
        warningLog("missing frame \"%s\"", name.c_str());
    }
    return nullptr;
}

// The path must be spelled exactly as it was when the atlas was added, since it serves as the map
// key.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    const auto found = framesByFile_.find(plistPath);
    if (found == framesByFile_.end()) {
        return;
    }
    for (const std::string& name : found->second) {
        // This drops the cache's reference; a sprite still showing the frame shares ownership of
        // it and, through it, of the page texture.
        frames_.erase(name);
    }
    framesByFile_.erase(found);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    framesByFile_.clear();
}

} // namespace engine
