/*
 * Picks the fault lines out of a log and checks the order of lines.
 */
#include "tests/support/LogFaults.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace testsupport {

std::vector<std::string> faultLines(const std::vector<std::string>& logLines) {
    std::vector<std::string> faults;
    for (const std::string& line : logLines) {
        if (engine::isFaultLine(line)) {
            faults.push_back(line);
        }
    }
    return faults;
}

// Each search starts after the previous match, so {a, b} contains {a, b} but not {b, a} or {a, a};
// an empty `expected` gives true.
bool inOrder(const std::vector<std::string>& seen, const std::vector<std::string>& expected) {
    auto at = seen.begin();
    for (const std::string& line : expected) {
        at = std::find(at, seen.end(), line);
        if (at == seen.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace testsupport
