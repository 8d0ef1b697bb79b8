#pragma once

#include "engine/scene/Node.h"
#include "game/core/ui/LayoutLookup.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A layout's contract with its screen, declared once next to the screen: a binding struct names
// the layout file, holds one typed pointer per role (its type is the node's kind) and lists, in
// `roles`, each member with the node's path from the layout's root. The paths are constants of the
// struct, so the screen's tests and the headless bot reach the same nodes by the same names:
//
//   struct PauseLayout {
//       static constexpr const char* kFile = "res/scene/Pause.csb";
//       static constexpr const char* kBackground = "Panel_1";
//       engine::ui::Panel* background = nullptr;
//       template <typename Role> void roles(Role&& role) { role(background, kBackground); }
//   };
//
// tests/screens/navigation/LayoutBindingsTest.cpp checks every binding against its layout file.

// Fills every role of `Binding` from the layout built at `root`; a node that is missing, or of
// another kind, is logged ("missing layout node <path>") and its member stays null.
template <typename Binding> Binding bindLayout(const engine::Node* root) {
    Binding binding;
    binding.roles([root](auto*& member, std::string_view path) {
        using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
        member = findLayoutNode<Kind>(root, path);
    });
    return binding;
}

// The paths of the roles of `Binding` that the layout built at `root` lacks or has of another kind,
// without logging.
template <typename Binding> std::vector<std::string> unboundRoles(const engine::Node* root) {
    Binding binding;
    std::vector<std::string> unbound;
    binding.roles([root, &unbound](auto*& member, std::string_view path) {
        using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
        engine::Node* node = root != nullptr ? root->findByPath(path) : nullptr;
        if (dynamic_cast<Kind*>(node) == nullptr) {
            unbound.emplace_back(path);
        }
        member = nullptr;
    });
    return unbound;
}
