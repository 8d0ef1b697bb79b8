#pragma once

#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "game/core/board/BoardRandom.h"

// The board's draws come from the process's random source, so a test that seeds it fixes them.
class ServicesBoardRandom final : public BoardRandom {
public:
    uint32_t next() override { return engine::random().next(); }
};
