#pragma once

#include <optional>
#include <string>
#include <string_view>

// A player's credentials. Registering hands out a player id (16 hex digits) and a token
// "<player id>.<secret>" (the secret: 32 random bytes as 64 hex digits). The store keeps only the
// SHA-256 of the whole token; a request proves who it is by the token in its header
// "Authorization: Bearer <token>".
namespace playertoken {

struct Credentials {
    std::string playerId;
    std::string token;
};

// A new player id and token from the system's random source.
Credentials issue();

// The player id a token claims; none for a text that is not shaped like a token.
std::optional<std::string> claimedPlayer(std::string_view token);

// The hash kept in the store.
std::string hashOf(std::string_view token);

// True when `token` hashes to `storedHash`; the comparison takes the same time wherever they differ.
bool matches(std::string_view token, std::string_view storedHash);

} // namespace playertoken
