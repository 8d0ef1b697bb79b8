// Feeds arbitrary bytes to the atlas reader and registers whatever frames it returns on a page
// without pixels: neither may crash, hang or read out of bounds.
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/AtlasPlist.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// The log sink, file access, texture cache and page are set up once and kept between inputs, while
// each input gets its own frame cache, so names registered by an earlier input cannot be found.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    static engine::FileUtils files(std::filesystem::temp_directory_path(),
                                   std::filesystem::temp_directory_path() / "sixfold-fuzz-atlas");
    static engine::TextureCache textures(nullptr, files, [](std::function<void()> task) { task(); });
    static const engine::TexturePtr page = std::make_shared<engine::Texture>(nullptr, 2048, 2048, "page");

    const engine::AtlasDescription atlas =
        engine::parseAtlasPlist(std::string_view(reinterpret_cast<const char*>(data), size));
    engine::SpriteFrameCache frames(files, textures);
    frames.addSpriteFrames(atlas, page, "fuzz.plist");
    for (const engine::AtlasFrameEntry& entry : atlas.frames) {
        if (const auto frame = frames.getSpriteFrame(entry.name)) {
            // A rotated frame lies on its side, so its height counts across the page: at x 2000, a
            // rotated 100 by 40 frame ends at 2040 and passes, while an unrotated one ends at
            // 2100, beyond 2048, and traps.
            if (frame->x + (frame->rotated ? frame->height : frame->width) > page->width()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
