#include "tests/support/LogFaults.h"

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

} // namespace testsupport
