#pragma once

#include "engine/layout/LayoutLoader.h"

// Loads the layout at `path`, lays it out at the content size of `screen` and adds it to `screen`
// at `z`. Empty when the file cannot be loaded (the loader logs why).
engine::LoadedLayout addScreenLayout(engine::Node& screen, const char* path, int z);
