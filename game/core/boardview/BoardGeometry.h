#pragma once

#include "engine/scene/Geometry.h"
#include "game/core/board/BoardState.h"

// The board picture both the game screen and the tutorial lay their cells on: a 91 px cell pitch,
// each block centred in a 97 px tile (the 85 px block with a 6 px gutter on each side, so blocks
// sit in the wells of the board picture), 552 px across.
namespace BoardGeometry {
inline constexpr float kCellPitch = 91.0f;
inline constexpr float kTileSize = 97.0f;
inline constexpr float kBoardSize = 552.0f;

// The centre of cell n's block on the board (column 0 at the left, row 0 at the bottom).
inline engine::Vec2 cellCentre(int cell) {
    const BoardCell c = BoardCell::fromIndex(cell);
    return {static_cast<float>(c.column) * kCellPitch + kTileSize / 2,
            static_cast<float>(c.row) * kCellPitch + kTileSize / 2};
}
} // namespace BoardGeometry
