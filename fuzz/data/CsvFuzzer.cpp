// Parses arbitrary text as a CSV table and reads every cell by column name, as the table builders do.
#include "game/data/Csv.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Csv table;
    table.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t bytes = 0;
    for (size_t row = 0; row < table.size(); ++row) {
        for (const std::string& column : table.header()) {
            bytes += table[row][column].size();
        }
    }
    try {
        (void)table[table.size()];
        __builtin_trap(); // a row past the end must be refused
    } catch (const CsvLookupError&) {
    }
    return bytes == SIZE_MAX ? 1 : 0;
}
