/*
 * Creates player credentials, reads the claimed id out of a token and checks a token against a
 * stored hash. claimedPlayer looks at the shape alone and proves nothing: its caller uses the id
 * to find the stored hash, then passes the whole token to matches.
 */
#include "server/auth/PlayerToken.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>

namespace playertoken {

namespace {

// A token is 16 + 1 + 64 = 81 characters long. Changing either size makes claimedPlayer refuse the
// tokens issued before, and the nickname route in LeaderboardServer also expects 16 digits.
constexpr size_t kPlayerIdDigits = 16;
constexpr size_t kSecretBytes = 32;

std::string hex(const unsigned char* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // The high four bits come first, so the byte 0x3f gives "3f".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string randomHex(size_t bytes) {
    unsigned char buffer[kSecretBytes];
    // The size is tested first, so RAND_bytes is not asked for more than the buffer holds. It
    // reports success with 1.
    if (bytes > sizeof buffer || RAND_bytes(buffer, static_cast<int>(bytes)) != 1) {
        throw std::runtime_error("the system's random source failed");
    }
    return hex(buffer, bytes);
}

bool isHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

Credentials issue() {
    std::string id = randomHex(kPlayerIdDigits / 2);
    std::string token = id + "." + randomHex(kSecretBytes);
    return {std::move(id), std::move(token)};
}

std::optional<std::string> claimedPlayer(std::string_view token) {
    // The length test comes first so that the index of the dot is within the text.
    if (token.size() != kPlayerIdDigits + 1 + kSecretBytes * 2 || token[kPlayerIdDigits] != '.') {
        return std::nullopt;
    }
    const std::string_view id = token.substr(0, kPlayerIdDigits);
    // Capital letters are refused, as hex() writes small ones.
    if (!isHex(id) || !isHex(token.substr(kPlayerIdDigits + 1))) {
        return std::nullopt;
    }
    return std::string(id);
}

std::string hashOf(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return hex(digest, sizeof digest);
}

bool matches(std::string_view token, std::string_view storedHash) {
    const std::string computed = hashOf(token);
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must be equal
    // before it runs.
    return storedHash.size() == computed.size() &&
           CRYPTO_memcmp(computed.data(), storedHash.data(), computed.size()) == 0;
}

} // namespace playertoken
