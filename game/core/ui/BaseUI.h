#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
}

// Screen helpers shared by every screen that shares a score card.
class BaseUI {
public:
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
};
