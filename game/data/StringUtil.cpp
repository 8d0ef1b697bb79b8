/*
 * Cuts a buffer at its first zero byte; npos keeps it whole.
 */
#include "game/data/StringUtil.h"

std::string StringUtil::dataToString(std::string_view data) {
    return std::string(data.substr(0, data.find('\0')));
}
