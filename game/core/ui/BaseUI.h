#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
}

// The score card every screen shares (the game-over screen, the main menu, the themes screen):
// built from "res/scene/Share.csb", saved as "screenshoot.png" in the writable directory and handed
// to the host with the game's name, a line of text and the link to the game's store page.
class BaseUI {
public:
    static constexpr const char* kShareFileName = "screenshoot.png";
    static constexpr int kShareCardZ = 100;

    // Told whether the picture was written.
    using SaveDone = std::function<void(bool saved)>;

    // How long the busy overlay shows before the card is rendered, and how the spinner turns.
    static constexpr float kOverlaySeconds = 0.8f;
    static constexpr float kSpinnerStepSeconds = 0.1f;
    static constexpr float kSpinnerStepDegrees = 20.0f;

    // Renders `card` (already laid out at its content size) into a PNG with alpha named `fileName`
    // in the writable directory. Meanwhile a dark layer over the running scene takes every touch and
    // shows a turning spinner; after kOverlaySeconds the layer goes, the card is drawn offscreen with
    // its anchor at (0, 0) (restored afterwards) and saved, and `done` is told whether that worked.
    // The card is kept alive until then; the caller removes it from its screen.
    static void saveToFile(std::shared_ptr<engine::Node> card, const std::string& fileName, SaveDone done);

    // The card for `score`: the score and one of the three score lines of the current character in
    // the theme colour, and the character's picture, laid out at the visible size. Null when the
    // layout cannot be loaded.
    static std::shared_ptr<engine::Node> createShareCard(unsigned score);
    // This package's store page: a Chinese app market's for Chinese players, the Google Play store's
    // otherwise.
    static std::string shareLink();
    // The whole share: the card is added to `screen` at kShareCardZ, saved, and handed to the host;
    // the frame after, the card is removed and `finished` runs (also when nothing could be shared).
    // Nothing runs once `screen` is gone.
    static void shareScoreCard(engine::Node& screen, unsigned score, std::function<void()> finished);
};
