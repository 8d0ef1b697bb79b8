/*
 * Answers questions about the theme's look and sound from one constant table. A getter turns a
 * theme number into a table row or null, and on null returns its fallback instead of reading the
 * table. The current number is read from the user data on every lookup and not cached, so a change
 * of theme shows at the next call. Text and voice entries are patterns whose %d is filled in
 * before use.
 */
#include "game/core/theme/GameHerlper.h"

#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "game/data/GameSingletons.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"

#include <memory>

namespace {

// One row of the theme table. music is a complete path, while the two sound names lack their
// folder, which the getters put in front. The two line ids are patterns for a text id, not text to
// show.
struct ThemePresentation {
    RgbColor themeColor;
    RgbColor buttonColor;
    const char* music;
    const char* mainLineId;
    const char* scoreLineId;
    const char* idlePrefix;
    const char* startPrefix;
    const char* burstPrefix;
    const char* voiceSound; // after "Music/", completed with 1 or 2
    const char* startSound; // after "Music/"
};

// The position is the theme number less one, so rows must not be reordered. A missing row would
// still compile but leave null pointers, which the getters would turn into std::string.
constexpr ThemePresentation kThemes[GameHerlper::kThemeCount] = {
    {{235, 71, 108},
     {207, 39, 80},
     "Music/BGM_Red.mp3",
     "TID_MAIN_DAILOG_RED_%d",
     "TID_SCORE_DAILOG_RED_%d",
     "MainRed_",
     "ShakeRed_",
     "CombieRed_",
     "Red_Talk_%d.mp3",
     "Red_Start.mp3"},
    {{249, 108, 81},
     {231, 85, 62},
     "Music/BGM_Orange.mp3",
     "TID_MAIN_DAILOG_ORANGE_%d",
     "TID_SCORE_DAILOG_ORANGE_%d",
     "MainOrange_",
     "ShakeOrange_",
     "CombieOrange_",
     "Orange_Talk_%d.mp3",
     "Orange_Start.mp3"},
    {{255, 206, 85},
     {246, 187, 67},
     "Music/BGM_Yellow.mp3",
     "TID_MAIN_DAILOG_YELLOW_%d",
     "TID_SCORE_DAILOG_YELLOW_%d",
     "MainYellow_",
     "ShakeYellow_",
     "CombieYellow_",
     "Yellow_Talk_%d.mp3",
     "Yellow_Start.mp3"},
    {{89, 187, 233},
     {49, 146, 192},
     "Music/BGM_Blue.mp3",
     "TID_MAIN_DAILOG_BLUE_%d",
     "TID_SCORE_DAILOG_BLUE_%d",
     "MainBlue_",
     "ShakeBlue_",
     "CombieBlue_",
     "Blue_Talk_%d.mp3",
     "Blue_Start.mp3"},
    {{190, 112, 174},
     {163, 72, 144},
     "Music/BGM_Purple.mp3",
     "TID_MAIN_DAILOG_PURPLE_%d",
     "TID_SCORE_DAILOG_PURPLE_%d",
     "MainPurple_",
     "ShakePurple_",
     "CombiePurple_",
     "Purple_talk_%d.mp3",
     "Purple_Start.mp3"},
    {{160, 212, 104},
     {140, 192, 81},
     "Music/BGM_Green.mp3",
     "TID_MAIN_DAILOG_GREEN_%d",
     "TID_SCORE_DAILOG_GREEN_%d",
     "MainGreen_",
     "ShakeGreen_",
     "CombieGreen_",
     "Green_Talk_%d.mp3",
     "Green_Start.mp3"},
};

constexpr RgbColor kFallbackThemeColor{235, 71, 108};
// Close to Red's button colour but not equal: its red is 209 here and 207 in the table, so one
// cannot stand in for the other.
constexpr RgbColor kFallbackButtonColor{209, 39, 80};
constexpr const char* kSoundFolder = "Music/";

const ThemePresentation* presentationOf(int theme) {
    // Theme 1 is kThemes[0] and theme 6 is kThemes[5]; 0, 7 and negative numbers give null, which
    // callers must check for.
    return theme >= 1 && theme <= GameHerlper::kThemeCount ? &kThemes[theme - 1] : nullptr;
}

const ThemePresentation* current() {
    return presentationOf(UserData::getInstance()->getThemesColor());
}

// Just 0 stands for the current theme. Another number passes through unchecked, so 9 ends in the
// fallback colour, not in the current theme's.
int orCurrent(int theme) {
    return theme == 0 ? UserData::getInstance()->getThemesColor() : theme;
}

// Two steps: the number completes the id, then the id is looked up. "TID_MAIN_DAILOG_RED_%d" with
// 3 asks for "TID_MAIN_DAILOG_RED_3". The range of n is not checked here.
std::string lineText(const char* idPattern, int n) {
    return TextMgr::VALUE(formatText(idPattern, {n}));
}

} // namespace

GameHerlper* GameHerlper::getInstance() {
    static std::unique_ptr<GameHerlper> instance;
    return GameSingletons::instance(instance, [] { return std::unique_ptr<GameHerlper>(new GameHerlper()); });
}

RgbColor GameHerlper::getUserThemesColor(int theme) const {
    const ThemePresentation* presentation = presentationOf(orCurrent(theme));
    return presentation != nullptr ? presentation->themeColor : kFallbackThemeColor;
}

RgbColor GameHerlper::getButtonColor(int theme) const {
    const ThemePresentation* presentation = presentationOf(orCurrent(theme));
    return presentation != nullptr ? presentation->buttonColor : kFallbackButtonColor;
}

RgbaColor GameHerlper::getLayoutColor() const {
    // With a stored theme outside the table this is the fallback button colour, still with alpha
    // 0.
    const RgbColor button = getButtonColor(0);
    return {button.r, button.g, button.b, 0};
}

std::string GameHerlper::getThemesDialogue(int n) const {
    const ThemePresentation* presentation = current();
    return presentation != nullptr ? lineText(presentation->mainLineId, n) : std::string();
}

std::string GameHerlper::getScoreDialogue(int n) const {
    const ThemePresentation* presentation = current();
    return presentation != nullptr ? lineText(presentation->scoreLineId, n) : std::string();
}

std::string GameHerlper::getGuideStepText(int n) const {
    // Does not look at the theme, so it has no empty fallback for an unknown one.
    return lineText("TID_TUTORIAL_TEXT_%d", n);
}

std::string GameHerlper::getThemesBgmName() const {
    const ThemePresentation* presentation = current();
    return presentation != nullptr ? presentation->music : "";
}

std::string GameHerlper::getStandByFrameName() const {
    // For theme 4 this gives "MainBlue_"; the start and burst lookups below work alike and give
    // "ShakeBlue_" and "CombieBlue_".
    const ThemePresentation* presentation = current();
    return presentation != nullptr ? presentation->idlePrefix : "";
}

std::string GameHerlper::getStartFrameName() const {
    const ThemePresentation* presentation = current();
    return presentation != nullptr ? presentation->startPrefix : "";
}

std::string GameHerlper::getBoomFrameName() const {
    const ThemePresentation* presentation = current();
    return presentation != nullptr ? presentation->burstPrefix : "";
}

std::string GameHerlper::getThemesTalkEffetName() const {
    const ThemePresentation* presentation = current();
    // Leaves before the draw, so an unknown theme takes no number from the random source.
    if (presentation == nullptr) {
        return kSoundFolder;
    }
    // The lowest bit plus one gives 1 or 2: a draw of 6 gives 1, and theme 1 then answers
    // "Music/Red_Talk_1.mp3".
    const int voice = static_cast<int>(engine::random().next() & 1u) + 1;
    return kSoundFolder + formatText(presentation->voiceSound, {voice});
}

std::string GameHerlper::getThemesStartEffetName() const {
    const ThemePresentation* presentation = current();
    // The folder is made a std::string first, since two plain character pointers cannot be joined
    // with +.
    return std::string(kSoundFolder) + (presentation != nullptr ? presentation->startSound : "");
}
