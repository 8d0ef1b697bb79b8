/*
 * Converts bytes to Base64 text and back by shifting bits through a 32-bit group: three bytes
 * become four digits of six bits, and four digits become three bytes. Both directions share one
 * alphabet, from which the reverse table is built at compile time. Decoding is strict about
 * characters and padding, yet it accepts text whose final padding is left out.
 */
#include "engine/device/Base64.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    // -1 marks a byte that is no digit; 0 would not do, as it is the value of 'A'.
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

} // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The test adds to i because size() - 2 would wrap around for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                               static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += left == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int digits = 0;  // digits collected in the current group of four
    int padding = 0; // '=' seen; only the end of the text may follow them
    for (const char c : text) {
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
            continue;
        }
        if (c == '=') {
            // Padding needs two or three digits before it and may not take the group past four, so
            // "Zg===" fails at its third '='.
            if (digits < 2 || digits + padding >= 4) {
                return std::nullopt;
            }
            ++padding;
            continue;
        }
        const int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value < 0 || padding > 0) {
            return std::nullopt;
        }
        group = group << 6 | static_cast<uint32_t>(value);
        if (++digits == 4) {
            out += static_cast<char>(group >> 16 & 0xff);
            out += static_cast<char>(group >> 8 & 0xff);
            out += static_cast<char>(group & 0xff);
            group = 0;
            digits = 0;
        }
    }
    if (padding > 0) {
        if (digits + padding != 4) {
            return std::nullopt;
        }
    } else if (digits == 1) {
        // A lone digit holds six bits, too few for a byte.
        return std::nullopt;
    }
    // A final group of two or three digits (padded or not) carries one or two bytes.
    if (digits == 2) {
        // Two digits hold 12 bits, of which the low 4 are filler: "Zg" gives 25 << 6 | 32 = 1632,
        // and 1632 >> 4 = 102, which is 'f'.
        out += static_cast<char>(group >> 4 & 0xff);
    } else if (digits == 3) {
        out += static_cast<char>(group >> 10 & 0xff);
        out += static_cast<char>(group >> 2 & 0xff);
    }
    return out;
}

} // namespace engine
