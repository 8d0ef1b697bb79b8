/*
 * Talks to a leaderboard server over HTTP for one player, whose credentials it keeps in an
 * encrypted file. The public calls go through authorized(), which makes sure an account exists,
 * sends with its token and registers anew when the server answers 401. requestText() turns the
 * HTTP answer into an Outcome, by which the other methods and the callers decide what to do next.
 * The credentials are shared state without a lock, so calls on one object must come one at a time.
 */
#include "game/services/online/LeaderboardClient.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "game/data/EncryptUtil.h"

#include <json/writer.h>

namespace {

// With no indentation the text is a single line, and emitUTF8 leaves a nickname with accents as
// UTF-8 instead of escape sequences.
std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// Board ids reach the path as they stand: the server takes letters, digits, '_', '.' and '-' only.
bool isPathSafe(const std::string& id) {
    // Holds for 1 to 64 characters of the listed set: "sixfold_ranking" passes, while "", "a/b"
    // and "top 10" do not.
    return !id.empty() && id.size() <= 64 &&
           id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                "0123456789_.-") == std::string::npos;
}

// Status 0 shows that no request was made.
LeaderboardClient::Result refusedLocally(const std::string& reason) {
    return {LeaderboardClient::Outcome::Refused, 0, Json::Value(), reason};
}

} // namespace

LeaderboardClient::LeaderboardClient(const std::string& url, std::filesystem::path accountFile,
                                     std::chrono::milliseconds timeout)
    : url_(url), accountFile_(std::move(accountFile)) {
    // "http://host:port/prefix": the client takes the scheme, host and port; the prefix goes before
    // every path.
    std::string base = url;
    const size_t scheme = base.find("://");
    const size_t slash = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (slash != std::string::npos) {
        pathPrefix_ = base.substr(slash);
        base.resize(slash);
        // Request paths begin with '/', so a slash left here would be doubled: "/api/" becomes
        // "/api", and a bare "/" becomes empty.
        while (!pathPrefix_.empty() && pathPrefix_.back() == '/') {
            pathPrefix_.pop_back();
        }
    }
    http_ = openHttpTransport(base, timeout);
    loadCredentials();
}

LeaderboardClient::~LeaderboardClient() = default;

void LeaderboardClient::loadCredentials() {
    // A missing file gives empty text and ends like an unreadable one: credentials_ stays unset
    // and the next call registers.
    const auto stored = engine::readWholeFile(accountFile_);
    std::string text = stored ? EncryptUtil::decrypt(*stored) : std::string();
    // The protected format pads the last block with zero bytes.
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    Json::Value root;
    // isObject() must come before the lookups by name, which jsoncpp does not allow on an array or
    // a string. An account saved for another URL is ignored, and the next save replaces it.
    if (text.empty() || !engine::parseJsonText(text, root) || !root.isObject() ||
        root["url"].asString() != url_ || !root["player"].isString() || !root["token"].isString() ||
        !root["nickname"].isString()) {
        return;
    }
    credentials_ =
        Credentials{root["player"].asString(), root["token"].asString(), root["nickname"].asString()};
}

void LeaderboardClient::saveCredentials() const {
    Json::Value root;
    // Without credentials only the URL is written. loadCredentials() then finds no player, so a
    // forgotten account stays forgotten after a restart.
    root["url"] = url_;
    if (credentials_) {
        root["player"] = credentials_->playerId;
        root["token"] = credentials_->token;
        root["nickname"] = credentials_->nickname;
    }
    if (!EncryptUtil::writeToFile(compact(root), accountFile_.string(), true)) {
        engine::warningLog("online: cannot save the account; the player registers again at the next start");
    }
}

LeaderboardClient::Result LeaderboardClient::request(const char* method, const std::string& path,
                                                     const std::string& token, const Json::Value* body) {
    return requestText(method, path, token, body ? compact(*body) : std::string());
}

LeaderboardClient::Result LeaderboardClient::requestText(const char* method, const std::string& path,
                                                         const std::string& token,
                                                         const std::string& content) {
    Result result;
    // The outcome keeps its default, Unavailable, here and when no answer comes.
    if (!http_) {
        result.reason = "the server cannot be reached (no HTTP module)";
        return result;
    }
    HttpTransport::Headers headers;
    if (!token.empty()) {
        headers.emplace_back("Authorization", "Bearer " + token);
    }
    const HttpTransport::Answer answer = http_->send(method, pathPrefix_ + path, headers, content);
    if (answer.status == 0) {
        result.reason = "the server cannot be reached (" + answer.error + ")";
        return result;
    }
    result.status = answer.status;
    // Parsed before the status is judged, because an error answer may carry its reason in "error".
    const bool parsed =
        engine::parseJsonText(answer.body, result.body, nullptr, 64) && result.body.isObject();
    if (answer.status >= 200 && answer.status < 300) {
        // A success status is not enough: callers read fields of the body, so an empty answer or a
        // JSON array counts as Unavailable.
        result.outcome = parsed ? Outcome::Done : Outcome::Unavailable;
        result.reason = parsed ? "" : "the server's answer is not JSON";
        return result;
    }
    result.reason = parsed && result.body["error"].isString()
                        ? result.body["error"].asString()
                        : "the server answered " + std::to_string(answer.status);
    // These statuses may pass with time or, for 401, with a new registration. So 503 gives
    // Unavailable, while 404 gives Refused.
    const bool tryAgain =
        answer.status == 401 || answer.status == 408 || answer.status == 429 || answer.status >= 500;
    result.outcome = tryAgain ? Outcome::Unavailable : Outcome::Refused;
    return result;
}

// Done means that credentials_ is set, so authorized() may read the token; a failed rename still
// gives Done.
LeaderboardClient::Result LeaderboardClient::ensureAccount(const std::string& nickname) {
    if (!credentials_) {
        Json::Value body;
        body["nickname"] = nickname;
        Result registered = request("POST", "/players", "", &body);
        if (registered.outcome != Outcome::Done) {
            return registered;
        }
        // Nothing is stored until both fields are known to be strings.
        if (!registered.body["player"].isString() || !registered.body["token"].isString()) {
            return {Outcome::Unavailable, registered.status, Json::Value(),
                    "the server's registration is malformed"};
        }
        credentials_ =
            Credentials{registered.body["player"].asString(), registered.body["token"].asString(), nickname};
        // Saved at once; otherwise a restart would register the same player a second time.
        saveCredentials();
    } else if (credentials_->nickname != nickname) {
        Json::Value body;
        body["nickname"] = nickname;
        Result renamed =
            request("PUT", "/players/" + credentials_->playerId + "/nickname", credentials_->token, &body);
        // The stored nickname changes only once the server took it, so after a failure the next
        // call tries again. A 401 is not logged here, because the send that follows uses the same
        // token and authorized() deals with it.
        if (renamed.outcome == Outcome::Done) {
            credentials_->nickname = nickname;
            saveCredentials();
        } else if (renamed.status != 401) {
            // A nickname the server does not take keeps the old one; the scores still go.
            engine::warningLog("online: the nickname was not changed: %s", renamed.reason.c_str());
        }
    }
    return {Outcome::Done, 200, Json::Value(), ""};
}

LeaderboardClient::Result
LeaderboardClient::authorized(const std::string& nickname,
                              const std::function<Result(const std::string&)>& send) {
    // The first attempt may find the stored token rejected; the second uses a freshly registered
    // one. The limit keeps a server that answers 401 to everything from causing endless
    // registrations.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Result account = ensureAccount(nickname);
        if (account.outcome != Outcome::Done) {
            return account;
        }
        Result result = send(credentials_->token);
        if (result.status != 401) {
            return result;
        }
        engine::warningLog("online: the server no longer knows this player; registering again");
        // Clearing makes the next ensureAccount() register, and saving keeps a restart from
        // loading the rejected token.
        credentials_.reset();
        saveCredentials();
    }
    return {Outcome::Unavailable, 401, Json::Value(), "the server refuses this player's token"};
}

LeaderboardClient::Result LeaderboardClient::reportScore(const std::string& nickname,
                                                         const std::string& board,
                                                         const std::string& record) {
    if (!isPathSafe(board)) {
        return refusedLocally("the board id cannot be sent");
    }
    // The record goes out as the text it came in, not parsed and written again. Capturing by
    // reference is enough, since authorized() calls the lambda before it returns.
    return authorized(nickname, [&](const std::string& token) {
        return requestText("POST", "/boards/" + board + "/scores", token, record);
    });
}

LeaderboardClient::Result LeaderboardClient::page(const std::string& nickname, const std::string& board,
                                                  int64_t start, int64_t count) {
    if (!isPathSafe(board)) {
        return refusedLocally("the board id cannot be sent");
    }
    const std::string path =
        "/boards/" + board + "?start=" + std::to_string(start) + "&count=" + std::to_string(count);
    return authorized(nickname,
                      [&](const std::string& token) { return request("GET", path, token, nullptr); });
}

LeaderboardClient::Result LeaderboardClient::onlineConfig(const std::string& nickname) {
    return authorized(nickname,
                      [&](const std::string& token) { return request("GET", "/config", token, nullptr); });
}
