#pragma once

#include <optional>
#include <string>

namespace engine {

// An installed font face: its file and, in a collection, the face's index.
struct FontFace {
    std::string path;
    int faceIndex = 0;
};

// Finds an installed font by family name through fontconfig ("Noto Sans CJK SC", optionally with a
// style: "Noto Sans CJK SC:Bold"). Only a font of that very family counts: fontconfig's nearest
// substitute for a family that is not installed is no answer.
std::optional<FontFace> findFontFamily(const std::string& familyAndStyle);

// Hands back fontconfig's configuration and caches, and unloads the library, once every family
// needed is found; a later findFontFamily loads them again.
void releaseFontConfiguration();

} // namespace engine
