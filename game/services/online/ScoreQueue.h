#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

// The scores the server has not yet acknowledged, oldest first, kept in a file of the writable
// directory ("score_queue.json", replaced atomically at every change) so that a score reported
// before a network fault, a crash or the end of the game is sent again at the next start.
//
//   {"scores": [{"id": 7, "board": "sixfold_ranking", "score": 1250, "record": "<record text>"}, ...]}
//
// A damaged file is moved aside to "score_queue.json.damaged" and the queue starts empty.
class ScoreQueue {
public:
    static constexpr const char* kFileName = "score_queue.json";
    // A player reports a score per game; a queue this long means the server refuses them all.
    static constexpr size_t kMaxScores = 500;

    struct Score {
        int64_t id = 0;
        std::string board;
        int64_t score = 0;
        // The game's record as the board writes it (JSON text).
        std::string record;
    };

    explicit ScoreQueue(std::filesystem::path file);

    // Adds a score at the end (dropping the oldest beyond kMaxScores) and saves; its id.
    int64_t add(std::string board, int64_t score, std::string record);
    // Removes the score of that id and saves.
    void remove(int64_t id);
    const std::deque<Score>& scores() const { return scores_; }

private:
    void load();
    void save() const;

    std::filesystem::path file_;
    std::deque<Score> scores_;
    int64_t nextId_ = 1;
};
