#pragma once

#include <SDL.h>
#include <string>

namespace engine {

// A font file opened for FreeType as an SDL stream that reads through a few cached blocks. A face
// reads its file in many small pieces at scattered places (a glyph's outline, its subroutines, its
// metrics); through stdio each piece cost a seek and a read of the kernel, and rendering a screen's
// texts took two or three times as long. Mapping the file instead would keep every page it touched
// resident. Null when the file cannot be opened; SDL_RWclose closes it.
SDL_RWops* openFontFileStream(const std::string& path);

} // namespace engine
