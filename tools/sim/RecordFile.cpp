/*
 * Reads the stream line by line, parses each non-blank line as a game record, replays it and
 * compares the outcome with the record's claim. A refused, unreplayable or mismatching record
 * makes the final verdict false without ending the loop, so later records still get their output
 * line.
 */
#include "tools/sim/RecordFile.h"

#include "game/core/board/GameRecord.h"

#include <istream>
#include <ostream>
#include <string>

bool replayRecordFile(std::istream& in, std::ostream& out) {
    bool allProven = true;
    int index = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        ++index;
        out << "record " << index << ": ";
        const GameRecordRead read = readGameRecord(line);
        if (!read.record) {
            out << "refused: " << read.error << '\n';
            allProven = false;
            continue;
        }
        const ReplayResult result = replayGameRecord(*read.record);
        out << "score " << result.score << ", turns " << result.turns
            << (result.over ? ", over" : ", not over");
        if (!result.replayed) {
            out << ", cannot be replayed: " << result.error << '\n';
            allProven = false;
        } else if (!result.matches(*read.record)) {
            out << ", but the record claims " << read.record->score << '\n';
            allProven = false;
        } else {
            out << ", as claimed\n";
        }
    }
    // allProven is still true when nothing was read, so empty input needs its own failure.
    if (index == 0) {
        out << "no record in the file\n";
        return false;
    }
    return allProven;
}
