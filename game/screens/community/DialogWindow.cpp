#include "game/screens/community/DialogWindow.h"

#include "engine/events/KeyDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/ThemeColor.h"

namespace {

void tint(engine::Node* node, RgbColor colour) {
    if (node != nullptr) {
        node->setColor(toColor3B(colour));
    }
}

} // namespace

bool DialogWindow::loadDialog(const char* layoutPath) {
    engine::LoadedLayout loaded = engine::LayoutLoader::load(layoutPath);
    if (!loaded || loaded.timeline == nullptr) {
        return false;
    }
    layout_ = loaded.root.get();
    timeline_ = loaded.timeline;
    layout_->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(layout_);
    addChild(loaded.root);
    timeline_->setFrameEventListener([this](const std::string& name) {
        if (name == "closed") {
            finish();
        }
    });
    timeline_->play("In", false);

    const GameHerlper* themes = GameHerlper::getInstance();
    auto* closeImage =
        findLayoutNode<engine::ui::ImageView>(layout_, "Panel/imageBg/Button_Exit/Button_Exit_2");
    tint(closeImage, themes->getUserThemesColor());
    tint(findLayoutNode(layout_, "Panel/imageBg/Button_Exit/Button_Exit_3"), themes->getButtonColor());
    if (auto button = ImageViewToButton::create(
            closeImage, findLayoutNode(layout_, "Panel/imageBg/Button_Exit/Button_Exit_1"))) {
        button->addTouchEventListener([this](engine::Node*) { close(); });
    }
    engine::Director::instance().keys().addReleasedHandler(
        [this](engine::KeyEvent& event) {
            if (event.getKeyCode() == engine::KeyCode::Back) {
                event.stopPropagation();
                close();
            }
        },
        this);
    return true;
}

void DialogWindow::bindWideButton(const std::string& path, const std::string& label,
                                  std::function<void()> action) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const GameHerlper* themes = GameHerlper::getInstance();
    auto* image = findLayoutNode<engine::ui::ImageView>(layout_, path + "/" + name + "_2");
    tint(image, themes->getUserThemesColor());
    tint(findLayoutNode(layout_, path + "/" + name + "_1"), themes->getButtonColor());
    auto* text = findLayoutNode<engine::ui::Text>(layout_, path + "/" + name + "_Text");
    if (text != nullptr) {
        text->setString(label);
    }
    if (auto button = ImageViewToButton::create(image, text)) {
        button->addTouchEventListener([action = std::move(action)](engine::Node*) { action(); });
    }
}

void DialogWindow::close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    timeline_->play("Out", false);
}

void DialogWindow::finish() {
    Closed closed = std::move(closed_);
    closed_ = nullptr;
    removeFromParent();
    if (closed) {
        closed();
    }
}
