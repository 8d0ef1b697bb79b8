/*
 * Carries a dialog from "In" to "Out". loadDialog() keeps the layout's timeline, on which close()
 * plays "Out"; the frame event "closed" then leads to finish(), which removes the window and runs
 * the callback. A derived window must have loaded its dialog successfully before close() is
 * called.
 */
#include "game/screens/community/DialogWindow.h"

#include "engine/events/KeyDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/ThemeColor.h"

engine::Node* DialogWindow::loadDialog(const char* layoutPath) {
    engine::LoadedLayout loaded = engine::LayoutLoader::load(layoutPath);
    // A layout without a timeline is refused as well, since closing depends on its "closed" event.
    if (!loaded || loaded.timeline == nullptr) {
        return nullptr;
    }
    engine::Node* root = loaded.root.get();
    timeline_ = loaded.timeline;
    // The size has to be set before relayout(), which places the children by it.
    root->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(root);
    addChild(loaded.root);
    timeline_->setFrameEventListener([this](const std::string& name) {
        if (name == "closed") {
            finish();
        }
    });
    timeline_->play("In", false);
    engine::Director::instance().keys().addReleasedHandler(
        [this](engine::KeyEvent& event) {
            if (event.getKeyCode() == engine::KeyCode::Back) {
                event.stopPropagation();
                close();
            }
        },
        this);
    return root;
}

void DialogWindow::bindButton(engine::ui::ImageView* image, engine::Node* face, engine::Node* shade,
                              std::function<void()> action) {
    const GameHerlper* themes = GameHerlper::getInstance();
    if (image != nullptr) {
        image->setColor(toColor3B(themes->getUserThemesColor()));
    }
    if (shade != nullptr) {
        shade->setColor(toColor3B(themes->getButtonColor()));
    }
    if (auto button = ImageViewToButton::create(image, face)) {
        button->addTouchEventListener([action = std::move(action)](engine::Node*) { action(); });
    }
}

void DialogWindow::bindCloseButton(engine::ui::ImageView* image, engine::Node* icon, engine::Node* shade) {
    bindButton(image, icon, shade, [this] { close(); });
}

void DialogWindow::close() {
    // Without this a second tap or Back would start "Out" over again.
    if (closing_) {
        return;
    }
    closing_ = true;
    timeline_->play("Out", false);
}

void DialogWindow::finish() {
    // Taken out of the member first, because removeFromParent() may destroy this window; after it
    // only the local copy is used.
    Closed closed = std::move(closed_);
    closed_ = nullptr;
    removeFromParent();
    if (closed) {
        closed();
    }
}
