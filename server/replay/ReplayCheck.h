#pragma once

#include "server/replay/RecordCheck.h"

// Reads a game's record strictly and replays its steps from its seed through the board's own turn
// driver, with no screen, to the score it claims.
class ReplayCheck final : public RecordCheck {
public:
    RecordVerdict check(std::string_view recordText) const override;
};
