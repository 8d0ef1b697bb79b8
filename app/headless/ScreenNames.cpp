#include "app/headless/ScreenNames.h"

#include "app/host/VideoOverlay.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/startup/gameLogo.h"
#include "game/screens/community/CommunityWindow.h"
#include "game/screens/community/NoticeWindow.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/leaderboard/LBUI.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "game/screens/pause/GamePauseUI.h"
#include "game/screens/rate/GamePromotionUI.h"
#include "game/screens/themes/GameThemesUI.h"

namespace {

template <typename Screen> bool is(engine::Node* node) {
    return dynamic_cast<Screen*>(node) != nullptr;
}

} // namespace

engine::Node* findTopScreen(engine::Director& director) {
    engine::Scene* scene = director.getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    engine::Node* top = nullptr;
    scene->forEachInDrawOrder(
        [&top](engine::Node& node) {
            if (is<BaseLayer>(&node) || is<VideoOverlay>(&node)) {
                top = &node;
            }
        },
        true);
    return top;
}

std::string screenName(engine::Node* node) {
    struct Named {
        bool (*test)(engine::Node*);
        const char* name;
    };
    static const Named kScreens[] = {
        {is<gameLogo>, "gameLogo"},
        {is<GameStart>, "GameStart"},
        {is<GameGuideUI>, "GameGuideUI"},
        {is<GameRun>, "GameRun"},
        {is<GamePauseUI>, "GamePauseUI"},
        {is<GameOverUI>, "GameOverUI"},
        {is<MessageBoxUI>, "MessageBoxUI"},
        {is<GamePromotionUI>, "GamePromotionUI"},
        {is<GameThemesUI>, "GameThemesUI"},
        {is<LBUI>, "LBUI"},
        {is<CommunityWindow>, "CommunityWindow"},
        {is<NoticeWindow>, "NoticeWindow"},
        {is<VideoOverlay>, "VideoOverlay"},
        {is<BaseLayer>, "BaseLayer"},
    };
    for (const Named& screen : kScreens) {
        if (screen.test(node)) {
            return screen.name;
        }
    }
    return {};
}
