/*
 * Builds one turn's JSON object by appending its members in a fixed order to a single string. Each
 * member is a call to appendMember for the comma and key, followed by code that appends the value,
 * so the two must stay paired. Nothing is escaped, which holds because the keys are plain literals
 * and the values are numbers, booleans and arrays of numbers.
 */
#include "tools/sim/TraceWriter.h"

namespace {

template <typename Cells> void appendList(std::string& out, const Cells& cells) {
    out += '[';
    bool first = true;
    for (int cell : cells) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += std::to_string(cell);
    }
    out += ']';
}

void appendMember(std::string& out, const char* name) {
    // The string starts as a lone '{', so length 1 means that no member has been written and no
    // comma is due.
    if (out.size() > 1) {
        out += ',';
    }
    out += '"';
    out += name;
    out += "\":";
}

} // namespace

std::string traceLine(const TurnRecord& record) {
    std::string out = "{";
    appendMember(out, "game");
    out += std::to_string(record.game);
    appendMember(out, "turn");
    out += std::to_string(record.turn);
    appendMember(out, "before");
    appendList(out, record.before);
    appendMember(out, "marked");
    appendList(out, record.marked);
    appendMember(out, "score_before");
    out += std::to_string(record.scoreBefore);
    appendMember(out, "tap");
    out += std::to_string(record.tap);
    appendMember(out, "merged");
    appendList(out, record.merged);
    appendMember(out, "level");
    out += std::to_string(record.level);
    appendMember(out, "eliminated");
    appendList(out, record.eliminated);
    appendMember(out, "added");
    out += '[';
    // Pairs the two lists by index: cells 3 and 7 with levels 1 and 2 give [[3,1],[7,2]]. The
    // bound comes from addedCells because addedLevels has two slots however many blocks were
    // added.
    for (int i = 0; i < record.addedCells.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += '[' + std::to_string(record.addedCells[i]) + ',' +
               std::to_string(record.addedLevels[static_cast<std::size_t>(i)]) + ']';
    }
    out += ']';
    appendMember(out, "score");
    out += std::to_string(record.score);
    appendMember(out, "bonus");
    out += record.bonus ? "true" : "false";
    appendMember(out, "over");
    out += record.over ? "true" : "false";
    appendMember(out, "after");
    appendList(out, record.after);
    appendMember(out, "marked_after");
    appendList(out, record.markedAfter);
    out += "}\n";
    return out;
}
