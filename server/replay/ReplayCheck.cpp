#include "server/replay/ReplayCheck.h"

RecordVerdict ReplayCheck::check(std::string_view) const {
    return {RecordVerdict::Outcome::Refuted, 0, "this server cannot replay records yet"};
}
