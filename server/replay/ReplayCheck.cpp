#include "server/replay/ReplayCheck.h"

RecordVerdict ReplayCheck::replay(const Json::Value&, const std::string&) const {
    return {false, 0, "this server cannot replay records yet"};
}
