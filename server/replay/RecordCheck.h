#pragma once

#include <cstdint>
#include <json/value.h>
#include <string>

// What replaying a reported game's record says: the score the record replays to, or why the record
// cannot be replayed.
struct RecordVerdict {
    bool replayed = false;
    int64_t score = 0;
    std::string reason;
};

// Replays a game's record reported to `board`.
class RecordCheck {
public:
    virtual ~RecordCheck() = default;
    virtual RecordVerdict replay(const Json::Value& record, const std::string& board) const = 0;
};
