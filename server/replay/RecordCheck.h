#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What replaying a reported game's record says.
struct RecordVerdict {
    enum class Outcome {
        // The record replays to the score it claims.
        Proven,
        // The text is not a record (not JSON, members missing or off, out of bounds).
        Malformed,
        // A step cannot run on the board of that seed, or the replay reaches another score.
        Refuted,
    };
    Outcome outcome = Outcome::Malformed;
    // The score the record claims.
    int64_t score = 0;
    // Why it was refused.
    std::string reason;
};

// Checks the record of a game reported to a board.
class RecordCheck {
public:
    virtual ~RecordCheck() = default;
    virtual RecordVerdict check(std::string_view recordText) const = 0;
};
