/*
 * Finds the topmost screen of the running scene and turns its dynamic type into the plain class
 * name the bots compare and log.
 */
#include "app/headless/ScreenNames.h"

#include "app/host/VideoOverlay.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/ui/BaseLayer.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

engine::Node* findTopScreen(engine::Director& director) {
    engine::Scene* scene = director.getRunningScene();
    engine::Node* top = nullptr;
    if (scene != nullptr) {
        scene->forEachInDrawOrder(
            [&top](engine::Node& node) {
                if (dynamic_cast<BaseLayer*>(&node) != nullptr ||
                    dynamic_cast<VideoOverlay*>(&node) != nullptr) {
                    // Each match replaces the one before, so the node drawn last wins.
                    top = &node;
                }
            },
            true);
    }
    return top;
}

std::string screenName(const engine::Node* node) {
    if (node == nullptr) {
        return {};
    }
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}
