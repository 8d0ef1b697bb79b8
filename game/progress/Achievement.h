#pragma once

#include <string>

// One newly reached achievement level, as the game-over check hands it to the unlock popup.
struct Achievement {
    std::string title;
    std::string text;
    int kind = 0;
    int level = 0;
    int ID = 0;

    bool operator==(const Achievement&) const = default;
};
