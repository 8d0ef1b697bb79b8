#pragma once

#include "game/core/board/BoardState.h"
#include "game/core/gamerun/GameRun.h"
#include "tests/support/ScreenTestFixture.h"

#include <array>
#include <initializer_list>
#include <string>

namespace gameruntest {

// A board drawn as on screen: six rows from the top one down, each of six levels from the left
// column; '0' is an empty cell.
using BoardPicture = std::array<const char*, 6>;

// The game screen started on the shipped assets, with helpers to put a fixed board in play and
// tap its cells through the real touch path.
class GameRunTest : public testsupport::ScreenTest {
protected:
    // Runs a new game screen; with `fill`, waits for its fade-in and the reveal of the first board.
    void open(bool fill = true);
    // Puts `picture` in play with these marked cells, as after a few turns (not a fresh board).
    void load(const BoardPicture& picture, std::initializer_list<int> vacancies = {});
    // Taps the touch area of cell n.
    void tapCell(int n);
    engine::Node* touchArea(int n) const;
    int blocksOnBoard() const;
    int visibleBlocks() const;
    // Board children of the given z-order.
    std::vector<engine::Node*> boardChildrenAt(int z) const;
    const BoardState& state() const { return game->board().state(); }

    GameRun* game = nullptr;
};

} // namespace gameruntest
