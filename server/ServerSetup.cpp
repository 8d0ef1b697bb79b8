/*
 * Loads the board catalogue and the online configuration, each read whole and checked before
 * anything is returned. Both loaders write `error` only when they return no value, so its content
 * means nothing after a success.
 */
#include "server/ServerSetup.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "game/data/Csv.h"

namespace serversetup {

std::optional<std::set<std::string>> loadBoards(const std::filesystem::path& file, std::string& error) {
    const auto text = engine::readWholeFile(file);
    if (!text) {
        error = "cannot read the board catalogue " + file.string();
        return std::nullopt;
    }
    Csv table;
    table.parse(*text);
    table.setHeader();
    std::set<std::string> boards;
    // Row 0 is the header with the column names, so the boards begin at row 1. Rows without an id
    // are skipped, and the set folds repeated ids into one.
    for (size_t row = 1; row < table.size(); ++row) {
        const std::string& id = table[row]["KTID"];
        if (!id.empty()) {
            boards.insert(id);
        }
    }
    // A parse error refuses the whole catalogue, even when some boards were read before it.
    if (!table.errorText().empty() || boards.empty()) {
        error = "the board catalogue " + file.string() + " holds no board" +
                (table.errorText().empty() ? "" : " (" + table.errorText() + ")");
        return std::nullopt;
    }
    return boards;
}

std::optional<Json::Value> loadOnlineConfig(const std::filesystem::path& file, std::string& error) {
    const auto text = engine::readWholeFile(file);
    Json::Value root;
    if (!text || !engine::parseJsonText(*text, root) || !root.isObject()) {
        error = "the online configuration " + file.string() + " is not a readable JSON object";
        return std::nullopt;
    }
    Json::Value config(Json::objectValue);
    for (const char* member : {"parameters", "notices"}) {
        // Other members of the file are not passed on. A member of the wrong type counts as
        // absent: "notices": [] becomes {}, so both keys are there as objects.
        config[member] = root[member].isObject() ? root[member] : Json::Value(Json::objectValue);
    }
    return config;
}

} // namespace serversetup
