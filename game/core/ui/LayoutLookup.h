#pragma once

#include "engine/scene/Node.h"

#include <string_view>

// Screens find the nodes of their layouts through these, so that a layout that lacks a node the
// code expects says so in the log ("missing layout node <path>") instead of failing silently.
// Tests and the headless run watch the log for lines starting with "missing ".
engine::Node* findLayoutNode(const engine::Node* root, std::string_view path);

// Logs "missing layout node <path> of the expected kind".
void reportLayoutNodeOfWrongKind(std::string_view path);

template <typename T> T* findLayoutNode(const engine::Node* root, std::string_view path) {
    engine::Node* node = findLayoutNode(root, path);
    T* typed = dynamic_cast<T*>(node);
    if (node != nullptr && typed == nullptr) {
        reportLayoutNodeOfWrongKind(path);
    }
    return typed;
}
