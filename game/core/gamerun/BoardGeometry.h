#pragma once

// The board picture both the game screen and the tutorial lay their cells on: a 91 px cell pitch,
// each block centred in a 97 px tile (the 85 px block with a 6 px gutter on each side, so blocks
// sit in the wells of the board picture), 552 px across.
namespace BoardGeometry {
inline constexpr float kCellPitch = 91.0f;
inline constexpr float kTileSize = 97.0f;
inline constexpr float kBoardSize = 552.0f;
} // namespace BoardGeometry
