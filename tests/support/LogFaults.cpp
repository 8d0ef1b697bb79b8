#include "tests/support/LogFaults.h"

#include <algorithm>

namespace testsupport {

std::vector<std::string> faultLines(const std::vector<std::string>& logLines) {
    static const char* const kFaultPrefixes[] = {"missing ", "layout ", "atlas ", "render: "};
    std::vector<std::string> faults;
    for (const std::string& line : logLines) {
        for (const char* prefix : kFaultPrefixes) {
            if (line.starts_with(prefix)) {
                faults.push_back(line);
                break;
            }
        }
    }
    return faults;
}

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
