/*
 * Fills the notice dialog from its own copy of a notice and colours it by the theme. DialogWindow
 * does the rest: both buttons end in close(), so the closing callback runs the same way for
 * either.
 */
#include "game/screens/community/NoticeWindow.h"

#include "engine/ui/Text.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/TextMgr.h"
#include "game/screens/community/NoticeLayout.h"

std::shared_ptr<NoticeWindow> NoticeWindow::create(const LocalServiceConfig::Notice& notice, Closed closed) {
    return engine::createNode<NoticeWindow>(notice, std::move(closed));
}

// The notice is taken by value and moved into the member, so the window does not depend on the
// caller's object.
NoticeWindow::NoticeWindow(LocalServiceConfig::Notice notice, Closed closed)
    : DialogWindow(std::move(closed)), notice_(std::move(notice)) {}

bool NoticeWindow::init() {
    engine::Node* root = BaseLayer::init() ? loadDialog(NoticeLayout::kFile) : nullptr;
    if (root == nullptr) {
        return false;
    }
    // A local is enough here: the nodes are used during init() and the button callbacks need only
    // close().
    const NoticeLayout nodes = bindLayout<NoticeLayout>(root);
    const engine::Color3B theme = toColor3B(GameHerlper::getInstance()->getUserThemesColor());
    if (nodes.title != nullptr) {
        nodes.title->setString(notice_.title);
        nodes.title->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
    if (nodes.text != nullptr) {
        nodes.text->setString(notice_.text);
    }
    if (nodes.icon != nullptr) {
        nodes.icon->setColor(theme);
    }
    if (nodes.okLabel != nullptr) {
        nodes.okLabel->setString(TextMgr::VALUE("TID_NOTICE_OK"));
    }
    bindButton(nodes.okButton, nodes.okLabel, nodes.okShade, [this] { close(); });
    bindCloseButton(nodes.closeButton, nodes.closeIcon, nodes.closeShade);
    return true;
}
