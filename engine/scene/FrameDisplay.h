#pragma once

#include <string>

namespace engine {

// Implemented by nodes that show one frame of a sprite-frame atlas (sprites). Frame animations
// switch frames through it.
class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    // Shows the named frame; false when no loaded atlas has it (the current frame then stays).
    virtual bool setDisplayFrameByName(const std::string& frameName) = 0;
    // The name of the frame shown now; empty when the picture did not come from a named frame.
    virtual std::string displayFrameName() const = 0;
};

} // namespace engine
