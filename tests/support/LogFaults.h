#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The log lines that report something the game asked for and did not get, or content it could not
// read: a missing picture, frame, sound, text id or layout node ("missing "), a fault in a layout
// file ("layout ") or an atlas ("atlas "), and a drawing fault ("render: "). Screen tests and the
// end-to-end test expect none.
std::vector<std::string> faultLines(const std::vector<std::string>& logLines);

// Whether `expected` occurs in `seen` in this order, other lines allowed between.
bool inOrder(const std::vector<std::string>& seen, const std::vector<std::string>& expected);

} // namespace testsupport
