/*
 * Looks up layout nodes by path and logs the misses, leaving the null result to the caller.
 */
#include "game/core/ui/LayoutLookup.h"

#include "engine/core/Log.h"

#include <string>

engine::Node* findLayoutNode(const engine::Node* root, std::string_view path) {
    engine::Node* node = root != nullptr ? root->findByPath(path) : nullptr;
    if (node == nullptr) {
        // Copied to a string because a string_view need not end in a null character.
        engine::warningLog("missing layout node %s", std::string(path).c_str());
    }
    return node;
}

void reportLayoutNodeOfWrongKind(std::string_view path) {
    engine::warningLog("missing layout node %s of the expected kind", std::string(path).c_str());
}
