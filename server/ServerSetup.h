#pragma once

#include <filesystem>
#include <json/value.h>
#include <optional>
#include <set>
#include <string>

// The files the server reads at start.
namespace serversetup {

// The board ids (column "KTID") of a board catalogue in the game's CSV format; none, with the
// reason, when the file cannot be read or holds no board.
std::optional<std::set<std::string>> loadBoards(const std::filesystem::path& file, std::string& error);

// The online configuration handed to the clients: the objects "parameters" and "notices" of the
// file (each empty when absent); none, with the reason, when the file is not such a JSON object.
std::optional<Json::Value> loadOnlineConfig(const std::filesystem::path& file, std::string& error);

} // namespace serversetup
