#include "tests/support/LogFaults.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace testsupport {

std::vector<std::string> faultLines(const std::vector<std::string>& logLines) {
    static const char* const kFaultPrefixes[] = {"missing ", "layout ", "atlas ", "render: "};
    std::vector<std::string> faults;
    // The game binary's standard error marks a line's level; a log sink gets the bare text.
    static const char* const kLevelMarks[] = {"debug: ", "warning: ", "error: "};
    for (const std::string& line : logLines) {
        std::string_view text = line;
        for (const char* mark : kLevelMarks) {
            if (text.starts_with(mark)) {
                text.remove_prefix(std::strlen(mark));
                break;
            }
        }
        for (const char* prefix : kFaultPrefixes) {
            if (text.starts_with(prefix)) {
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
