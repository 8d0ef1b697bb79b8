/*
 * Joins the calculations of LivesRules to the stored state in UserData: the methods read the
 * lives, cap and anchor they need, let a rule decide, and write the outcome back. startGameWith is
 * the exception and stores the caller's count as it is.
 */
#include "game/progress/Lives.h"

#include "engine/core/Clock.h"
#include "engine/core/Services.h"
#include "game/progress/LivesRules.h"
#include "game/progress/UserData.h"

namespace {

int64_t now() {
    return engine::clock().wholeSeconds();
}

} // namespace

bool Lives::regenerationStep(int& menuLives) {
    UserData& data = *UserData::getInstance();
    // The menu's own count goes in, not the stored one, because the menu may already have taken
    // off the cost of a game that has not started.
    const LivesRules::Regeneration step =
        LivesRules::regenerate(menuLives, data.getMaxHP(), data.getLastLostHPTime(), now());
    // The anchor is set first because setHP saves the document. When the clock went back no lives
    // are added, so record() has to save the new anchor instead.
    if (step.anchorChanged) {
        data.setLastLostHPTime(step.anchor);
    }
    if (step.livesAdded) {
        menuLives = step.lives;
        data.setHP(menuLives); // saves the anchor with it
    } else if (step.anchorChanged) {
        data.record();
    }
    return step.livesAdded;
}

void Lives::keepAnchorWhileFull(bool animating) {
    UserData& data = *UserData::getInstance();
    data.setLastLostHPTime(LivesRules::anchorWhileShown(data.getHP(), data.getMaxHP(),
                                                        data.getLastLostHPTime(), now(), animating));
}

std::string Lives::countdown() {
    const UserData& data = *UserData::getInstance();
    const auto seconds =
        LivesRules::secondsToNextLife(data.getHP(), data.getMaxHP(), data.getLastLostHPTime(), now());
    return seconds ? LivesRules::countdownText(*seconds) : std::string();
}

bool Lives::payForNewGame() {
    UserData& data = *UserData::getInstance();
    const auto after = LivesRules::afterGame(data.getHP());
    // An empty result means there was no life to pay with, so the stored count stays untouched.
    if (!after) {
        return false;
    }
    data.setHP(*after);
    return true;
}

void Lives::gain(int lives) {
    UserData& data = *UserData::getInstance();
    data.setHP(LivesRules::afterGain(data.getHP(), lives, data.getMaxHP()));
}

void Lives::startGameWith(int menuLives) {
    UserData::getInstance()->setHP(menuLives);
}
