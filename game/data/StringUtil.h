#pragma once

#include <string>
#include <string_view>

class StringUtil {
public:
    // The bytes of `data` up to, not including, the first zero byte; all of them when there is none.
    // Protected files come back with the zero bytes that filled their last cipher block.
    static std::string dataToString(std::string_view data);
};
