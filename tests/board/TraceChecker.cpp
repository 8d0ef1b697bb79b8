/*
 * Checks a trace of games, one JSON object per line and turn, by working out each turn again from
 * its board, marks and tap and comparing the result with what the line claims. checkTrace parses
 * the lines in order and hands each to checkLine, which first ties it to the line before and then
 * follows the synthesis, the elimination, the new blocks and the end-of-turn check on its own copy
 * of the board. Previous carries the last fully checked line forward. Faults do not throw; they
 * gather in the report's error list, which every LineChecker shares.
 */
#include "tests/board/TraceChecker.h"

#include <algorithm>
#include <array>
#include <json/json.h>
#include <optional>
#include <set>
#include <sstream>

namespace {

using Board = std::array<int, 36>;

// The order here is the order required in the text, and the length of the list is the number of
// members a line may have.
const char* const kMembers[] = {"game",  "turn",   "before", "marked",     "score_before",
                                "tap",   "merged", "level",  "eliminated", "added",
                                "score", "bonus",  "over",   "after",      "marked_after"};

// Cells are numbered down the columns: column 2, row 3 is cell 2 * 6 + 3 = 15.
int at(const Board& board, int column, int row) {
    return board[static_cast<std::size_t>(column * 6 + row)];
}

// The nearest block right, left, up and down of an empty cell: {value, cell}, or {sentinel, -1}.
std::array<std::pair<int, int>, 4> nearest(const Board& board, int cell) {
    int column = cell / 6;
    int row = cell % 6;
    // The sentinels are negative, so a direction without a block can never match a level from 1 to
    // 5.
    std::array<std::pair<int, int>, 4> found = {{{-1, -1}, {-2, -1}, {-3, -1}, {-4, -1}}};
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int d = 0; d < 4; ++d) {
        // The walk starts one step away from the cell and stops at the first block, which hides
        // anything behind it.
        for (int c = column + steps[d][0], r = row + steps[d][1]; c >= 0 && c < 6 && r >= 0 && r < 6;
             c += steps[d][0], r += steps[d][1]) {
            if (at(board, c, r) != 0) {
                found[static_cast<std::size_t>(d)] = {at(board, c, r), c * 6 + r};
                break;
            }
        }
    }
    return found;
}

// The level that merges at an empty cell, or 0.
int mergingLevel(const Board& board, int cell) {
    auto near = nearest(board, cell);
    int best = 0;
    // Levels are tried upwards and a later hit replaces an earlier one, so the higher pair wins:
    // neighbours 1, 1, 3, 3 merge at level 3.
    for (int level = 1; level <= 5; ++level) {
        int count = static_cast<int>(
            std::count_if(near.begin(), near.end(), [&](auto p) { return p.first == level; }));
        if (count >= 2) {
            best = level;
        }
    }
    return best;
}

std::vector<int> emptyCells(const Board& board) {
    std::vector<int> cells;
    for (int n = 0; n < 36; ++n) {
        if (board[static_cast<std::size_t>(n)] == 0) {
            cells.push_back(n);
        }
    }
    return cells;
}

// A full board counts as dead too, because all_of is true for an empty list.
bool allDead(const Board& board) {
    auto cells = emptyCells(board);
    return std::all_of(cells.begin(), cells.end(), [&](int n) { return mergingLevel(board, n) == 0; });
}

int blocks(const Board& board) {
    return static_cast<int>(std::count_if(board.begin(), board.end(), [](int v) { return v != 0; }));
}

// Puts the line number in front of each fault and turns JSON values into checked boards and cell
// lists. The error list is held by reference, so it must outlive the checker.
class LineChecker {
public:
    LineChecker(int lineNumber, std::vector<std::string>& errors)
        : lineNumber_(lineNumber), errors_(errors) {}

    void fail(const std::string& what) {
        // Past 40 entries further faults are dropped, so one early break cannot flood the report.
        if (errors_.size() < 40) {
            errors_.push_back("line " + std::to_string(lineNumber_) + ": " + what);
        }
    }

    std::optional<Board> board(const Json::Value& value, const char* name) {
        if (!value.isArray() || value.size() != 36) {
            fail(std::string(name) + " is not 36 cells");
            return std::nullopt;
        }
        Board board{};
        for (Json::ArrayIndex i = 0; i < 36; ++i) {
            // isInt comes first because asInt throws on a value it cannot convert.
            if (!value[i].isInt() || value[i].asInt() < 0 || value[i].asInt() > 5) {
                fail(std::string(name) + " holds a value outside 0..5");
                return std::nullopt;
            }
            board[i] = value[i].asInt();
        }
        return board;
    }

    // Unlike board, this reports a bad entry, leaves it out and carries on. What it returns is
    // always within 0..35, and callers rely on that when they use the entries as board indexes.
    std::vector<int> cells(const Json::Value& value, const char* name) {
        std::vector<int> list;
        if (!value.isArray()) {
            fail(std::string(name) + " is not a list");
            return list;
        }
        for (const Json::Value& entry : value) {
            if (!entry.isInt() || entry.asInt() < 0 || entry.asInt() > 35) {
                fail(std::string(name) + " holds something that is not a cell");
            } else {
                list.push_back(entry.asInt());
            }
        }
        return list;
    }

private:
    int lineNumber_;
    std::vector<std::string>& errors_;
};

void checkMarks(LineChecker& check, const std::vector<int>& marks, const Board& board, bool over,
                const char* name) {
    std::set<int> distinct(marks.begin(), marks.end());
    // Three marks, or one for each empty cell when fewer are left, and none once the game is over.
    // The set catches repeats: 4, 4, 9 has three entries but only two distinct cells.
    std::size_t wanted = over ? 0 : std::min<std::size_t>(3, emptyCells(board).size());
    if (marks.size() != wanted || distinct.size() != marks.size()) {
        check.fail(std::string(name) + " should be " + std::to_string(wanted) + " distinct cells");
    }
    for (int n : marks) {
        if (board[static_cast<std::size_t>(n)] != 0) {
            check.fail(std::string(name) + " marks a filled cell");
        }
    }
}

void checkFreshBoard(LineChecker& check, const Board& board, bool over, const char* name) {
    bool low = std::all_of(board.begin(), board.end(), [](int v) { return v <= 2; });
    int count = blocks(board);
    // A board that ends the game at once may hold only 10 to 14 blocks; any other must have all
    // 14. The comparison with allDead below applies only to a full set of 14.
    bool sized = over ? (count >= 10 && count <= 14) : count == 14;
    if (!low || !sized) {
        check.fail(std::string(name) + " is not a fresh board of 14 blocks of level 1 or 2");
    }
    if (over != allDead(board) && count == 14) {
        check.fail(std::string(name) + ": a fresh board is over exactly when it allows no synthesis");
    }
}

// The starting values act as a finished game 0, so the first line of a trace passes as a new game
// if its number is at least 1.
struct Previous {
    int game = 0;
    int turn = 0;
    bool over = true;
    bool bonus = false;
    int score = 0;
    Json::Value after;
    Json::Value markedAfter;
};

void checkLine(const std::string& text, const Json::Value& line, LineChecker& check, Previous& previous) {
    // Exactly these members, in this order.
    std::size_t position = 0;
    // The order is looked for in the raw text because a parsed Json::Value keeps its members
    // sorted by name. The quotes and colon belong to the search, so "score" does not match
    // "score_before", and a space before the colon counts as missing.
    for (const char* member : kMembers) {
        std::size_t found = text.find("\"" + std::string(member) + "\":", position);
        if (found == std::string::npos) {
            check.fail(std::string("member ") + member + " is missing or out of order");
            return;
        }
        position = found;
    }
    if (line.size() != std::size(kMembers)) {
        check.fail("has members beyond the fifteen");
    }

    int game = line["game"].asInt();
    int turn = line["turn"].asInt();
    if (game == previous.game) {
        if (turn != previous.turn + 1 || previous.over) {
            check.fail("turn numbering breaks within game " + std::to_string(game));
        }
        if (line["before"] != previous.after || line["marked"] != previous.markedAfter) {
            check.fail("before or marked is not the previous line's after");
        }
        // A bonus is not part of its own line's score; it appears in the next score_before. A
        // score of 1200 with a bonus must be followed by 2200.
        int expectedScore = previous.score + (previous.bonus ? 1000 : 0);
        if (line["score_before"].asInt() != expectedScore) {
            check.fail("score_before is not the previous score (with its bonus)");
        }
    } else if (game <= previous.game || turn != 1 || !previous.over || line["score_before"].asInt() != 0) {
        check.fail("a new game must start at turn 1 with score 0 after the last game ended");
    }

    auto before = check.board(line["before"], "before");
    auto after = check.board(line["after"], "after");
    if (!before || !after) {
        return;
    }
    std::vector<int> marked = check.cells(line["marked"], "marked");
    std::vector<int> markedAfter = check.cells(line["marked_after"], "marked_after");
    // Only a game's first board needs this check, since later ones must equal the after of the
    // line before.
    if (turn == 1) {
        checkFreshBoard(check, *before, false, "the first board");
        checkMarks(check, marked, *before, false, "marked");
    }

    int tap = line["tap"].asInt();
    // The range is tested before the cell is used as an index, and everything below assumes that
    // the tapped cell was empty.
    if (tap < 0 || tap > 35 || (*before)[static_cast<std::size_t>(tap)] != 0) {
        check.fail("the tap is not on an empty cell");
        return;
    }

    // The synthesis.
    int v = mergingLevel(*before, tap);
    std::vector<int> merged;
    for (auto [value, cell] : nearest(*before, tap)) {
        if (v != 0 && value == v) {
            merged.push_back(cell);
        }
    }
    // nearest goes by direction, while the trace must list the cells in rising order.
    std::sort(merged.begin(), merged.end());
    if (check.cells(line["merged"], "merged") != merged) {
        check.fail("merged is not the nearest blocks of the merging level");
    }
    int level = v == 0 ? 0 : v + 1;
    if (line["level"].asInt() != level) {
        check.fail("level is " + line["level"].asString() + ", the rules give " + std::to_string(level));
    }
    Board board = *before;
    for (int cell : merged) {
        board[static_cast<std::size_t>(cell)] = 0;
    }
    int size = static_cast<int>(merged.size());
    int points = 0;
    if (v != 0) {
        // Merging level 5 gives level 6, which never stays on the board: the tapped cell is left
        // empty and the elimination follows.
        board[static_cast<std::size_t>(tap)] = level == 6 ? 0 : level;
        // Making level 3 earns 100 from two blocks, 150 from three and 250 from four.
        points = size == 2 ? 50 * (level - 1) : size == 3 ? 50 * level : 50 * (level + 2);
    }
    // The top level comes from the board before the tap, is at least 2 and takes in the new block
    // unless that is level 6. It limits the levels of the added blocks below.
    int topLevel = std::max(2, *std::max_element(before->begin(), before->end()));
    if (level <= 5) {
        topLevel = std::max(topLevel, level);
    }
    // Only the synthesis points count here, as those of the elimination are added later. From
    // 39950, a merge worth 50 reaches 40000 and sets the top level back to 2.
    if (line["score_before"].asInt() + points > 39999) {
        topLevel = 2;
    }

    // The elimination.
    std::vector<int> eliminated;
    if (level == 6) {
        for (int n = 0; n < 36; ++n) {
            int value = board[static_cast<std::size_t>(n)];
            // Two merged blocks clear level 1, three clear level 2 and four clear both.
            if ((value == 1 && size != 3) || (value == 2 && size != 2)) {
                eliminated.push_back(n);
                board[static_cast<std::size_t>(n)] = 0;
            }
        }
    }
    if (check.cells(line["eliminated"], "eliminated") != eliminated) {
        check.fail("eliminated is not every block of the levels the blast clears");
    }
    points += 50 * static_cast<int>(eliminated.size());
    // The line's own score is carried to the next line, so one wrong sum is reported once and not
    // again on every later turn.
    int score = line["score"].asInt();
    if (score != line["score_before"].asInt() + points) {
        check.fail("score is " + std::to_string(score) + ", the rules give " +
                   std::to_string(line["score_before"].asInt() + points));
    }

    // The new blocks, on marked cells other than the tapped one.
    std::vector<int> open = marked;
    // The tapped cell is no longer open, even when a blast leaves it empty.
    if (auto it = std::find(open.begin(), open.end(), tap); it != open.end()) {
        open.erase(it);
    }
    const Json::Value& added = line["added"];
    // A tap that merges nothing brings no blocks. Otherwise there are two, or fewer if fewer marks
    // are open.
    std::size_t expectedAdded = v == 0 ? 0 : std::min<std::size_t>(2, open.size());
    if (!added.isArray() || added.size() != expectedAdded) {
        check.fail("added should hold " + std::to_string(expectedAdded) + " blocks");
        return;
    }
    // New blocks never exceed level 4: a top level of 5 allows 1 to 4, and a top level of 3 allows
    // 1 to 3.
    int highestDraw = topLevel >= 4 ? 4 : topLevel;
    for (const Json::Value& block : added) {
        int cell = block[0].asInt();
        int blockLevel = block[1].asInt();
        auto it = std::find(open.begin(), open.end(), cell);
        if (it == open.end() || board[static_cast<std::size_t>(cell)] != 0) {
            check.fail("a block was added on a cell that was not marked and empty");
            return;
        }
        // Taking the cell off the list stops a second block from being accepted on the same mark.
        open.erase(it);
        if (blockLevel < 1 || blockLevel > highestDraw) {
            check.fail("an added block of level " + std::to_string(blockLevel) + " with top level " +
                       std::to_string(topLevel));
        }
        board[static_cast<std::size_t>(cell)] = blockLevel;
    }

    // The end-of-turn check.
    std::size_t empty = emptyCells(board).size();
    // Counted after the new blocks are in. A dead board with 27 or more empty cells earns the
    // bonus, one with 26 or fewer ends the game, and a full board always ends it.
    bool stuck = empty >= 27 && allDead(board);
    bool endsGame = empty == 0 || (empty <= 26 && allDead(board));
    bool bonus = line["bonus"].asBool();
    bool over = line["over"].asBool();
    if (bonus != stuck) {
        check.fail(std::string("bonus should be ") + (stuck ? "true" : "false"));
    }
    // After a bonus the board is replaced, so it cannot be derived from this turn and is only
    // checked as a fresh one. Otherwise every cell must agree with the board worked out above.
    if (bonus) {
        checkFreshBoard(check, *after, over, "after a bonus, after");
    } else {
        if (over != endsGame) {
            check.fail(std::string("over should be ") + (endsGame ? "true" : "false"));
        }
        if (*after != board) {
            check.fail("after does not follow from before, tap, merged, eliminated and added");
        }
    }
    checkMarks(check, markedAfter, *after, over, "marked_after");

    // Reached only when no check has returned early. After such a return the next line is still
    // compared with the older one, so it may report broken numbering as well.
    previous = {game, turn, over, bonus, score, line["after"], line["marked_after"]};
}

} // namespace

TraceReport checkTrace(std::istream& trace) {
    TraceReport report;
    Previous previous;
    std::string text;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    while (std::getline(trace, text)) {
        ++report.lines;
        LineChecker check(report.lines, report.errors);
        Json::Value line;
        std::string parseErrors;
        // A line that does not parse, or is not an object, is reported and skipped, and Previous
        // stays as it was.
        if (!reader->parse(text.data(), text.data() + text.size(), &line, &parseErrors) || !line.isObject()) {
            check.fail("not a JSON object: " + parseErrors);
            continue;
        }
        int gameBefore = previous.game;
        checkLine(text, line, check, previous);
        // A game is counted when checkLine stores a new game number, so lines it gave up on do not
        // add to the count.
        if (previous.game != gameBefore) {
            ++report.games;
        }
    }
    // A trace without lines gives no error here; the caller can tell from the line count.
    if (report.lines > 0 && !previous.over) {
        report.errors.push_back("the last game never ends");
    }
    return report;
}
