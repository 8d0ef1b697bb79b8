#pragma once

#include "game/services/online/HttpTransport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <json/value.h>
#include <memory>
#include <optional>
#include <string>

// The calls of the game to sixfold-server, one blocking HTTP request each; the community layer
// makes them on a thread of its own (OnlineCommunity).
//
// The player's credentials (the id and token the server handed out at registration, and the
// nickname it knows) are kept per server URL in the protected file "online_account.dt" of the
// writable directory. The first call that needs them registers the player; a nickname changed in the
// game's settings is sent before the next call.
class LeaderboardClient {
public:
    static constexpr const char* kAccountFile = "online_account.dt";

    enum class Outcome {
        Done,
        // The server refused the request for good (a bad record, an unknown board): do not send again.
        Refused,
        // The server cannot be reached, is busy or failed: try again later.
        Unavailable,
    };
    struct Result {
        Outcome outcome = Outcome::Unavailable;
        // The HTTP status; 0 when no answer came.
        int status = 0;
        Json::Value body;
        // Why it was not done, for the log and the callbacks.
        std::string reason;
    };

    // `url` is "http://HOST:PORT" with an optional path prefix; `accountFile` is where the
    // credentials are kept.
    LeaderboardClient(const std::string& url, std::filesystem::path accountFile,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
    ~LeaderboardClient();

    // Sends the record of a game (JSON text, which holds its score) as a score of `board`.
    Result reportScore(const std::string& nickname, const std::string& board, const std::string& record);
    Result page(const std::string& nickname, const std::string& board, int64_t start, int64_t count);
    Result onlineConfig(const std::string& nickname);

    // The player id the server knows this player by; empty before registering.
    std::string playerId() const { return credentials_ ? credentials_->playerId : std::string(); }

private:
    struct Credentials {
        std::string playerId;
        std::string token;
        std::string nickname;
    };

    // Registers (or renames) as needed, then sends; a token the server no longer knows (its store
    // was replaced) is forgotten and the player registered again, once.
    Result authorized(const std::string& nickname,
                      const std::function<Result(const std::string& token)>& send);
    Result ensureAccount(const std::string& nickname);
    Result request(const char* method, const std::string& path, const std::string& token,
                   const Json::Value* body);
    Result requestText(const char* method, const std::string& path, const std::string& token,
                       const std::string& content);
    void loadCredentials();
    void saveCredentials() const;

    std::string url_;
    std::string pathPrefix_;
    std::filesystem::path accountFile_;
    std::unique_ptr<HttpTransport> http_; // nullptr without the HTTP module
    std::optional<Credentials> credentials_;
};
