#pragma once

#include "game/core/theme/ThemeColors.h"

#include <string>

// Turns the current colour theme into its presentation: colours, music, voices, animation frame
// prefixes and lines of dialogue. Themes are numbered 1 to 6: Red, Orange, Yellow, Blue, Purple,
// Green; the current one is the player document's "color" (Orange when absent). A stored index
// outside 1 to 6 answers with the fallbacks: Red's theme colour, button colour 209, 39, 80, empty
// texts, paths and prefixes, and just "Music/" for the two sound lookups.
//
// It also carries the in-game flag: set while the game screen runs a game, when the conditional
// sound resumes elsewhere are skipped.
class GameHerlper {
public:
    static constexpr int kThemeCount = 6;

    static GameHerlper* getInstance();

    // The colours of `theme`, or of the current theme when `theme` is 0.
    RgbColor getUserThemesColor(int theme = 0) const;
    RgbColor getButtonColor(int theme = 0) const;
    // The button colour of the current theme with alpha 0.
    RgbaColor getLayoutColor() const;

    // Line `n` of the current character on the main menu and on the score screen.
    std::string getThemesDialogue(int n) const;
    std::string getScoreDialogue(int n) const;
    // Tutorial step `n`, the same for every theme.
    std::string getGuideStepText(int n) const;
    std::string getThemesBgmName() const;
    // Frame-name prefixes; the caller completes them with the frame number and ".png".
    std::string getStandByFrameName() const;
    std::string getStartFrameName() const;
    std::string getBoomFrameName() const;
    // One of the character's two voice sounds, chosen by the random source.
    std::string getThemesTalkEffetName() const;
    std::string getThemesStartEffetName() const;

    bool isInGame() const { return inGame_; }
    void setInGame(bool inGame) { inGame_ = inGame; }

private:
    GameHerlper() = default;

    bool inGame_ = false;
};
