/*
 * Supplies board tests with scripted random numbers, a written record of hook calls and boards
 * typed as text. A test hands a ScriptedRandom, and a HookLog where the calls matter, to a
 * BoardModel, which draws from the one and reports to the other while the test keeps hold of both.
 * Numbers can therefore be added between steps, and the log cleared. Both objects must outlive the
 * model. Starting states come from row text, and cellAt gives the index that taps and vacancies
 * use.
 */
#pragma once

#include "game/core/board/BoardModel.h"
#include "game/core/board/BoardText.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace boardtest {

// Hands out the numbers a test lists, in order; running out fails the test.
class ScriptedRandom final : public BoardRandom {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<uint32_t> numbers) : numbers_(numbers) {}
    // Appends behind whatever is still unread, so leftovers of an earlier step are handed out
    // first.
    void add(std::initializer_list<uint32_t> numbers) { numbers_.insert(numbers_.end(), numbers); }

    uint32_t next() override {
        // Counted before the empty check, so a draw past the end of the script shows in draws()
        // too.
        ++draws_;
        if (numbers_.empty()) {
            ADD_FAILURE() << "the board drew more random numbers than the test scripted";
            // ADD_FAILURE does not stop the test, so the model still needs a number to go on with.
            return 0;
        }
        uint32_t number = numbers_.front();
        numbers_.pop_front();
        return number;
    }

    int draws() const { return draws_; }
    // Zero after a step shows that it drew at least as many numbers as were scripted; next()
    // catches any draw beyond them.
    std::size_t left() const { return numbers_.size(); }

private:
    std::deque<uint32_t> numbers_;
    int draws_ = 0;
};

// Writes down every hook call as a short line, e.g. "slide 3,2 last" or "score 150".
class HookLog final : public BoardHooks {
public:
    void touchRipple(int column, int row) override { add("ripple " + cell(column, row)); }
    void moveSound() override { add("move sound"); }
    void talkSound() override { add("talk sound"); }
    void blastBurst(int column, int row) override { add("burst " + cell(column, row)); }
    void slideBlock(int column, int row, bool last) override {
        add("slide " + cell(column, row) + (last ? " last" : ""));
    }
    void floatingPoints(int points) override { add("points " + std::to_string(points)); }
    void scoreChanged(int score) override { add("score " + std::to_string(score)); }
    void cellEliminated(int cell, bool first) override {
        add("eliminated " + std::to_string(cell) + (first ? " first" : ""));
    }
    void eliminationBonus(int count) override { add("bonus x " + std::to_string(count)); }
    void blastSizeCounted(int size, int count) override {
        add("blast size " + std::to_string(size) + " count " + std::to_string(count));
    }
    void blastCounted() override { add("blast counted"); }
    void vacancyMarkersRemoved() override { add("markers removed"); }
    void vacancyMarksRequested() override { add("marks requested"); }
    // An empty list gives just "markers". The prefix "markers" also matches "markers removed", so
    // count by a longer prefix or compare whole lines.
    void vacancyMarkersShown(const VacancyList& vacancies) override { add("markers" + cells(vacancies)); }
    void blockAdded(int cell, int level) override {
        add("added " + std::to_string(cell) + " level " + std::to_string(level));
    }
    void boardShown() override { add("shown"); }
    void gameOver(const EmptyCellList& emptyCells) override { add("over" + cells(emptyCells)); }
    void stuckBoard() override { add("stuck"); }

    std::vector<std::string> lines;

    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int countStartingWith(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.starts_with(prefix); }));
    }

private:
    void add(std::string line) { lines.push_back(std::move(line)); }
    static std::string cell(int column, int row) {
        return std::to_string(column) + "," + std::to_string(row);
    }
    // Puts a space before each number, so the result can follow a word directly: 0, 1 and 2 after
    // "markers" read "markers 0 1 2".
    template <typename List> static std::string cells(const List& list) {
        std::string text;
        for (int n : list) {
            text += " " + std::to_string(n);
        }
        return text;
    }
};

inline BoardCells cellsFromRows(const char* rows) {
    auto board = boardFromRows(rows);
    // Bad text fails the test without ending it, and the default board lets the caller run on.
    EXPECT_TRUE(board.has_value()) << "bad board text: " << rows;
    return board.value_or(BoardCells{});
}

// A board in the middle of a game: the fill is done, input is on, the top level is what the end of
// the last turn made it.
inline BoardState playingState(const char* rows) {
    BoardState state;
    state.board = cellsFromRows(rows);
    state.initialFill = false;
    // Never below 2, even on an empty board or one of 1s; a board whose highest block is a 5 gets
    // 5.
    state.topLevel =
        static_cast<int8_t>(std::max<int>(2, *std::max_element(state.board.begin(), state.board.end())));
    return state;
}

inline int cellAt(int column, int row) {
    // Cells run up each column in turn, with row 0 at the bottom: column 4, row 4 is 4 * 6 + 4 =
    // 28.
    return column * kBoardRows + row;
}

} // namespace boardtest
