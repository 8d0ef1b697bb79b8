#pragma once

#include <iosfwd>

// Replays every game record of `in`, one JSON object per line, and writes one line per record to
// `out`, e.g. "record 1: score 4200, turns 37, over, as claimed" or "record 2: refused: ...".
// True when every record replayed to the score it claims.
bool replayRecordFile(std::istream& in, std::ostream& out);
