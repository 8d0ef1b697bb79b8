/*
 * Keeps unsent scores in memory and mirrors them to a JSON file. The constructor loads the file,
 * and add() and remove() rewrite it whole after their change, so it follows the list in memory as
 * long as writing succeeds. There is no locking: one thread at a time may use an object.
 */
#include "game/services/online/ScoreQueue.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"

#include <algorithm>
#include <json/writer.h>
#include <system_error>

ScoreQueue::ScoreQueue(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

void ScoreQueue::load() {
    const auto text = engine::readWholeFile(file_);
    if (!text) {
        return;
    }
    Json::Value root;
    bool sound = engine::parseJsonText(*text, root) && root.isObject() && root["scores"].isArray();
    if (sound) {
        for (const Json::Value& item : root["scores"]) {
            if (!item.isObject() || !item["id"].isInt64() || !item["board"].isString() ||
                !item["score"].isInt64() || !item["record"].isString()) {
                // One bad entry condemns the whole file; the scores already read are dropped
                // below.
                sound = false;
                break;
            }
            scores_.push_back({item["id"].asInt64(), item["board"].asString(), item["score"].asInt64(),
                               item["record"].asString()});
            // New ids must stay above the loaded ones, or remove() could hit the wrong score:
            // after loading id 7 the next is 8.
            nextId_ = std::max(nextId_, item["id"].asInt64() + 1);
        }
    }
    if (!sound) {
        scores_.clear();
        engine::warningLog("online: %s is damaged; it is kept aside and no queued score is sent", kFileName);
        std::error_code ignored;
        // Moved away so that the next save() does not overwrite it. A failed rename is ignored.
        std::filesystem::rename(file_, file_.string() + ".damaged", ignored);
    }
}

void ScoreQueue::save() const {
    Json::Value root(Json::objectValue);
    // Made an array even when no score is queued, because load() takes a file without the array
    // for damaged.
    Json::Value& list = root["scores"] = Json::Value(Json::arrayValue);
    for (const Score& score : scores_) {
        Json::Value item;
        item["id"] = Json::Int64(score.id);
        item["board"] = score.board;
        item["score"] = Json::Int64(score.score);
        item["record"] = score.record;
        list.append(std::move(item));
    }
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    if (!engine::writeFileAtomically(file_, Json::writeString(compact, root))) {
        engine::warningLog("online: cannot save %s; unsent scores are kept in memory only", kFileName);
    }
}

int64_t ScoreQueue::add(std::string board, int64_t score, std::string record) {
    const int64_t id = nextId_++;
    scores_.push_back({id, std::move(board), score, std::move(record)});
    // The new score is at the back, so the one dropped is the oldest: adding a 501st removes the
    // first.
    while (scores_.size() > kMaxScores) {
        scores_.pop_front();
    }
    save();
    return id;
}

void ScoreQueue::remove(int64_t id) {
    const auto found =
        std::find_if(scores_.begin(), scores_.end(), [id](const Score& s) { return s.id == id; });
    // An unknown id, such as one already dropped by add(), changes nothing and writes no file.
    if (found != scores_.end()) {
        scores_.erase(found);
        save();
    }
}
