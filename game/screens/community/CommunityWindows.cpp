#include "game/screens/community/CommunityWindows.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/screens/community/CommunityWindow.h"
#include "game/screens/community/NoticeWindow.h"
#include "game/services/CommunityService.h"

namespace CommunityWindows {
namespace {

// Over the scene running in the next frame: a notice is asked for while the main menu is built,
// before its scene replaces the one running. With no scene or no window, the window counts as
// closed at once.
void present(std::function<std::shared_ptr<engine::Node>()> create, std::function<void()> closed) {
    engine::Director::instance().mainThreadQueue().post(
        [create = std::move(create), closed = std::move(closed)] {
            engine::Scene* scene = engine::Director::instance().getRunningScene();
            std::shared_ptr<engine::Node> window = scene != nullptr ? create() : nullptr;
            if (window == nullptr) {
                closed();
                return;
            }
            scene->addChild(std::move(window), kWindowZ);
        });
}

} // namespace

void install() {
    CommunityService::setWindowPresenter([](std::function<void()> closed) {
        present([closed] { return std::shared_ptr<engine::Node>(CommunityWindow::create(closed)); }, closed);
    });
    CommunityService::setNoticePresenter(
        [](const LocalServiceConfig::Notice& notice, std::function<void()> closed) {
            present([notice,
                     closed] { return std::shared_ptr<engine::Node>(NoticeWindow::create(notice, closed)); },
                    closed);
        });
}

} // namespace CommunityWindows
