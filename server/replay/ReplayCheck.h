#pragma once

#include "server/replay/RecordCheck.h"

// Replays a game's record through the board's own turn driver, from its seed, to its score.
class ReplayCheck final : public RecordCheck {
public:
    RecordVerdict replay(const Json::Value& record, const std::string& board) const override;
};
