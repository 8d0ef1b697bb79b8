#pragma once

#include "engine/scene/Scene.h"

#include <memory>

namespace gallery {

// A scene that shows what the engine draws: sprites from atlas frames (tinted, flipped, scaled,
// rotated), labels in English and Chinese, a clipped list, render-to-image, a snow emitter and a
// few running actions. Needs an installed GraphicsContext and Director.
std::shared_ptr<engine::Scene> createGalleryScene();

} // namespace gallery
