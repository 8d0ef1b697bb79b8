#pragma once

#include <cstdint>

// Any uniform 32-bit generator. The board takes an index into a list of k entries as the number
// modulo k, and a level draw as the number modulo 100, plus 1.
class BoardRandom {
public:
    virtual ~BoardRandom() = default;
    virtual uint32_t next() = 0;
};
