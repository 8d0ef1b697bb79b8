#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The log lines that report something the game asked for and did not get, or content it could not
// read (engine::isFaultLine). Screen tests and the end-to-end test expect none.
std::vector<std::string> faultLines(const std::vector<std::string>& logLines);

// Whether `expected` occurs in `seen` in this order, other lines allowed between.
bool inOrder(const std::vector<std::string>& seen, const std::vector<std::string>& expected);

} // namespace testsupport
