#pragma once

#include "game/core/board/BoardState.h"

#include <optional>
#include <string>
#include <string_view>

// A board written as six rows of six digits, top row first, left column first, e.g.
// "000000 000000 001000 000000 010200 000000". Whitespace between digits is ignored.
// Nothing when the text is not exactly 36 digits 0 to 5.
std::optional<BoardCells> boardFromRows(std::string_view rows);
// Six lines of six digits, top row first.
std::string boardToRows(const BoardCells& board);
