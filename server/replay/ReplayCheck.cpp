/*
 * Turns reading and replaying a record into one verdict, stopping at the first stage that fails.
 */
#include "server/replay/ReplayCheck.h"

#include "game/core/board/GameRecord.h"

RecordVerdict ReplayCheck::check(std::string_view recordText) const {
    const GameRecordRead read = readGameRecord(recordText);
    // No claimed score could be read here, so the verdict carries 0; the later ones carry the
    // record's own claim, even when refused.
    if (!read.record) {
        return {RecordVerdict::Outcome::Malformed, 0, read.error};
    }
    const GameRecord& record = *read.record;
    const ReplayResult replayed = replayGameRecord(record);
    if (!replayed.replayed) {
        return {RecordVerdict::Outcome::Refuted, record.score, replayed.error};
    }
    if (!replayed.matches(record)) {
        return {RecordVerdict::Outcome::Refuted, record.score,
                "its steps reach " + std::to_string(replayed.score) + " points, not " +
                    std::to_string(record.score)};
    }
    return {RecordVerdict::Outcome::Proven, record.score, {}};
}
