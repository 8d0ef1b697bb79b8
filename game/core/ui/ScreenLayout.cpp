/*
 * Loads a layout and fits it to the screen before attaching it.
 */
#include "game/core/ui/ScreenLayout.h"

engine::LoadedLayout addScreenLayout(engine::Node& screen, const char* path, int z) {
    engine::LoadedLayout layout = engine::LayoutLoader::load(path);
    if (layout) {
        // Sized first, so relayout works with the screen's dimensions.
        layout.root->setContentSize(screen.getContentSize());
        engine::LayoutLoader::relayout(layout.root.get());
        screen.addChild(layout.root, z);
    }
    return layout;
}
