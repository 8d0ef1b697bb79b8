#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One frame of a sprite atlas as the ".plist" file describes it (see ATLAS_FORMAT.md).
struct AtlasFrameEntry {
    std::string name;
    int x = 0, y = 0;          // top-left corner in the page, pixels
    int width = 0, height = 0; // the frame as displayed (before the optional 90-degree turn in the page)
    float offsetX = 0.0f, offsetY = 0.0f; // trimmed centre minus source centre, y up
    int sourceWidth = 0, sourceHeight = 0;
    bool rotated = false;
};

struct AtlasDescription {
    std::string textureFileName; // the page picture, relative to the plist's folder
    std::vector<AtlasFrameEntry> frames;
    // What was wrong with the file; every frame that could be read is still in `frames`.
    std::vector<std::string> problems;
};

// Reads the plist dialect of our atlases. Never throws: malformed XML stops the reading where it
// breaks and keeps the frames read before; a frame with missing or impossible fields is skipped.
AtlasDescription parseAtlasPlist(std::string_view text);

} // namespace engine
