// Interim: stands in for screens not merged yet (not committed).
#include "engine/scene/Scene.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/messagebox/MessageBoxUI.h"
// The score argument is ignored; callers get a real node they can add to a scene.
std::shared_ptr<GameOverUI> GameOverUI::create(int) {
    return engine::createNode<GameOverUI>();
}
// The callback is dropped, so this dialog never reports back to its caller.
void GameOverUI::setCallBack(DialogCallback) {}
std::shared_ptr<MessageBoxUI> MessageBoxUI::create(int, int, bool, std::string, bool) {
    return engine::createNode<MessageBoxUI>();
}
std::shared_ptr<engine::Scene> GameStart::createScene() {
    return engine::Scene::create();
}
// Both overloads give an empty scene, whatever the flag.
std::shared_ptr<engine::Scene> GameStart::createScene(bool) {
    return engine::Scene::create();
}
