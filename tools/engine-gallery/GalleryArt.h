#pragma once

#include <string>

namespace gallery {

// The gallery draws its own pictures, so it runs without any game content: an atlas page of five
// coloured blocks ("block_1.png" .. "block_5.png", the middle one stored turned in the page), a soft
// dot for particles and a checker picture. All are registered in the current GraphicsContext.
void registerGalleryArt();

inline const std::string kDotTexture = "gallery:dot";
inline const std::string kCheckerTexture = "gallery:checker";

} // namespace gallery
