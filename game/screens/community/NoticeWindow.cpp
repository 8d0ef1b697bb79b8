#include "game/screens/community/NoticeWindow.h"

#include "engine/ui/Text.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/TextMgr.h"

std::shared_ptr<NoticeWindow> NoticeWindow::create(const LocalServiceConfig::Notice& notice, Closed closed) {
    return engine::createNode<NoticeWindow>(notice, std::move(closed));
}

NoticeWindow::NoticeWindow(LocalServiceConfig::Notice notice, Closed closed)
    : DialogWindow(std::move(closed)), notice_(std::move(notice)) {}

bool NoticeWindow::init() {
    if (!BaseLayer::init() || !loadDialog(kLayout)) {
        return false;
    }
    const engine::Color3B theme = toColor3B(GameHerlper::getInstance()->getUserThemesColor());
    if (auto* title = findLayoutNode<engine::ui::Text>(layout(), "Panel/imageBg/Title")) {
        title->setString(notice_.title);
        title->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
    if (auto* text = findLayoutNode<engine::ui::Text>(layout(), "Panel/imageBg/Text")) {
        text->setString(notice_.text);
    }
    if (engine::Node* icon = findLayoutNode(layout(), "Panel/imageBg/Icon")) {
        icon->setColor(theme);
    }
    bindWideButton("Panel/imageBg/Button_Ok", TextMgr::VALUE("TID_NOTICE_OK"), [this] { close(); });
    return true;
}
