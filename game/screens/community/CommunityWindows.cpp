#include "game/screens/community/CommunityWindows.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/screens/community/CommunityWindow.h"
#include "game/screens/community/NoticeWindow.h"
#include "game/services/CommunityService.h"

namespace CommunityWindows {
namespace {

// Over the running scene; with no scene or no window, the window counts as closed at once.
void present(std::shared_ptr<engine::Node> window, const std::function<void()>& closed) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr || window == nullptr) {
        closed();
        return;
    }
    scene->addChild(std::move(window), kWindowZ);
}

} // namespace

void install() {
    CommunityService::setWindowPresenter(
        [](std::function<void()> closed) { present(CommunityWindow::create(closed), closed); });
    CommunityService::setNoticePresenter(
        [](const LocalServiceConfig::Notice& notice, std::function<void()> closed) {
            present(NoticeWindow::create(notice, closed), closed);
        });
}

} // namespace CommunityWindows
