#pragma once

#include <string>

namespace engine::ui {
class Widget;
}

// The tooltip of a button that shows only an icon, in the player's language; empty for every other
// widget (a button with its own words, a board cell).
std::string iconTooltip(const engine::ui::Widget& widget);
