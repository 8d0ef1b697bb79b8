/*
 * Finds out whether a text fits the values its callers pass by filling it with the game's own
 * formatText and inspecting the result. Each conversion gets a distinctive sample value; the
 * samples then have to appear in the order of the list, with no stray percent sign left. An empty
 * result means the text fits, otherwise it says what is wrong.
 */
#include "tests/catalogues/FormatCheck.h"

#include "game/data/TextFormat.h"

#include <algorithm>

namespace catalogues {

namespace {

// Matches do not overlap, so "%%%%" holds two "%%". `part` must not be empty, or the search would
// never advance.
std::size_t count(std::string_view text, std::string_view part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++found;
    }
    return found;
}

} // namespace

std::string checkFormat(std::string_view format, const std::vector<std::string>& conversions) {
    if (conversions.empty()) {
        return format.find('%') == std::string_view::npos ? "" : "a '%' in a text shown as it stands";
    }
    const std::vector<std::string> integers = {"73001", "73002"};
    const std::vector<std::string> texts = {"<sample one>", "<sample two>"};
    std::vector<FormatArg> args;
    std::vector<std::string> samples;
    for (const auto& conversion : conversions) {
        // The sample is chosen by position in the list, not per kind: "%s" then "%d" get <sample
        // one> and 73002.
        const auto index = samples.size();
        if (conversion == "%s") {
            args.emplace_back(texts.at(index));
            samples.push_back(texts.at(index));
        } else if (conversion == "%d" || conversion == "%lld") {
            args.emplace_back(std::stoll(integers.at(index)));
            samples.push_back(integers.at(index));
        } else {
            return "unknown conversion " + conversion + " in the list of callers";
        }
    }
    std::string filled;
    switch (args.size()) {
    case 1:
        filled = formatText(format, {args[0]});
        break;
    case 2:
        filled = formatText(format, {args[0], args[1]});
        break;
    default:
        return "no caller passes more than two values";
    }
    std::size_t at = 0;
    for (const auto& sample : samples) {
        at = filled.find(sample, at);
        if (at == std::string::npos) {
            return "\"" + filled + "\" does not show " + sample;
        }
        // Moving past the match makes the next sample appear later in the text, so swapped values
        // are noticed.
        at += sample.size();
    }
    // Each escaped "%%" should leave one sign: "%d%%" becomes "73001%", one against one.
    if (count(filled, "%") != count(format, "%%")) {
        return "\"" + filled + "\" keeps a conversion no value filled";
    }
    return "";
}

} // namespace catalogues
