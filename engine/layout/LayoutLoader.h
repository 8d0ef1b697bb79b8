#pragma once

#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A layout built from its file: the root of the node tree and the timeline attached to it (null
// when the file has none). Play animations on the timeline by name; it runs while the root is part
// of the running scene and dies with the root.
struct LoadedLayout {
    std::shared_ptr<Node> root;
    std::shared_ptr<Timeline> timeline;

    explicit operator bool() const { return root != nullptr; }
};

// Builds node trees from layout files (LAYOUT_FORMAT.md beside this file describes them).
//
// Files are read through engine::files() by the path the screens give ("res/scene/Game.csb"); each
// file is parsed once and its document kept, so a layout used many times is only built again.
// Pictures are found as sprite frames of the loaded atlases, else as files. A file that cannot be
// read or is not a layout document gives an empty result; a document with faults (an unknown type,
// a value of the wrong shape, a missing picture, a nested layout that cannot be loaded) builds
// what it can. Every fault goes to the debug log, naming the file.
//
// Needs a Director (timelines run on the root's timer); without a graphics context no picture can
// be found, and the nodes keep the sizes the file gives.
class LayoutLoader {
public:
    static LoadedLayout load(const std::string& path);
    // Builds from a document in memory; `sourceName` names it in the log and in the cache of
    // documents is not used.
    static LoadedLayout loadFromString(std::string_view text, const std::string& sourceName);

    // The timeline attached to a loaded layout's root (nested layouts included); null when `root`
    // is not the root of a loaded layout or that layout has no timeline.
    static std::shared_ptr<Timeline> timelineOf(const Node* root);

    // Applies the "relative" placement of every node under `root` (and of `root` itself), parents
    // before children. Call it after resizing the root, for example to the visible size.
    static void relayout(Node* root);
    // Whether the node has a "relative" placement of its own (re-applied by relayout).
    static bool hasPlacement(const Node* node);

    // Reads and parses the file into the kept documents, if it is not there yet, so that its first
    // load only builds: a screen prepares what it will open, in a frame with little else to do.
    // Faults are logged at the load, as ever.
    static void prepare(const std::string& path);
    // Forgets the parsed documents (the next load reads the files again).
    static void clearCache();
    // How many documents were parsed so far: for tests of the cache.
    static size_t parseCount();
};

} // namespace engine
