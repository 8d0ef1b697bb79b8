#pragma once

#include "engine/scene/Scene.h"

namespace gallery {

// A band of every widget kind, loaded from the gallery's own layout file (widgets.csb beside this
// file), with its timeline playing in a loop; the table view's rows come from a data source.
// `width` is the visible width; the band sits at the bottom of the scene.
void addWidgetShowcase(engine::Scene& scene, float width);

} // namespace gallery
