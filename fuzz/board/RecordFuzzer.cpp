// Feeds arbitrary bytes to the game record reader, as a server gets them from the network; what it
// accepts is replayed, written and read back to the same record.
#include "game/core/board/GameRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const GameRecordRead read = readGameRecord(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.record) {
        return 0;
    }
    const ReplayResult replay = replayGameRecord(*read.record);
    if (!replay.replayed && replay.error.empty()) {
        std::abort();
    }
    const GameRecordRead again = readGameRecord(writeGameRecord(*read.record));
    if (!again.record || !(*again.record == *read.record)) {
        std::abort();
    }
    return 0;
}
