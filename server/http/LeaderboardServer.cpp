/*
 * Serves the leaderboard over HTTP with JSON answers. The constructor sets up the routes; after
 * that bind must succeed before serve, which blocks until stop is called. Apart from health, a
 * route runs its handler through a wrapper that writes the returned Answer as the response and
 * turns an unreachable store into 503. Handlers for known players authenticate first, which also
 * applies the player's rate limit. Requests run on a pool of threads that share the store, the
 * limiters and the setup.
 */
#include "server/http/LeaderboardServer.h"

#include "engine/platform/JsonText.h"
#include "server/auth/PlayerToken.h"
#include "server/http/Nickname.h"

#include <charconv>
#include <chrono>
#include <httplib.h>
#include <json/writer.h>

namespace {

using Clock = std::chrono::steady_clock;

// When the request being served on this thread arrived.
thread_local Clock::time_point requestStart;
// Tells whether requestStart belongs to the current request. A pool thread serves many requests,
// so logRequest clears this flag; a request logged without passing the pre-routing handler then
// shows 0 ms, not the time since an older one.
thread_local bool requestStarted = false;

constexpr int64_t kMaxStart = 1'000'000'000;
const char* const kJson = "application/json";

std::string compact(const Json::Value& value) {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder settings;
        settings["indentation"] = "";
        settings["emitUTF8"] = true;
        return settings;
    }();
    return Json::writeString(builder, value);
}

Json::Value errorBody(const std::string& reason) {
    Json::Value body;
    body["error"] = reason;
    return body;
}

// A whole-number query value within [low, high]; `fallback` when absent, none when malformed.
std::optional<int64_t> queryNumber(const httplib::Request& request, const char* name, int64_t fallback,
                                   int64_t low, int64_t high) {
    // Absent and empty differ: without "count" the fallback is returned, unchecked against the
    // range, while "count=" or "count=5x" counts as malformed.
    if (!request.has_param(name)) {
        return fallback;
    }
    const std::string text = request.get_param_value(name);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// What a handler returns for the wrapper in route() to send. A default one serves as the `refusal`
// that helpers fill in; its content matters only when the helper returned nothing.
struct LeaderboardServer::Answer {
    int status = 200;
    Json::Value body;

    static Answer refused(int status, const std::string& reason) { return {status, errorBody(reason)}; }
};

namespace {

// The body of a request as a JSON object, or the answer refusing it.
std::optional<Json::Value> jsonObject(const std::string& body, int maxDepth, std::string& reason) {
    Json::Value root;
    std::string errors;
    if (!engine::parseJsonText(body, root, &errors, maxDepth)) {
        reason = "the body is not JSON (or is nested too deeply)";
        return std::nullopt;
    }
    // Valid JSON such as [1] or 5 is refused here because nicknameOf goes on to ask for a member
    // by name, which jsoncpp permits only on an object or null.
    if (!root.isObject()) {
        reason = "the body is not a JSON object";
        return std::nullopt;
    }
    return root;
}

} // namespace

// Members are initialised in the order of their declaration, so setup_ must be declared before the
// two limiters. They read setup_ because the parameter has been moved from by then. route() comes
// last, as it needs http_.
LeaderboardServer::LeaderboardServer(ServerStore& store, const RecordCheck& check, Setup setup)
    : store_(store), check_(check), setup_(std::move(setup)),
      playerLimits_(setup_.limits.requestsPerSecond, setup_.limits.requestBurst),
      registrationLimits_(setup_.limits.registrationsPerSecond, setup_.limits.registrationBurst),
      http_(std::make_unique<httplib::Server>()) {
    route();
}

LeaderboardServer::~LeaderboardServer() {
    stop();
}

// Returns the port actually bound, or -1 on failure. With port 0 the system picks a free one, and
// the result is the way to learn which.
int LeaderboardServer::bind(const std::string& host, int port) {
    if (port == 0) {
        return http_->bind_to_any_port(host);
    }
    return http_->bind_to_port(host, port) ? port : -1;
}

bool LeaderboardServer::serve() {
    // Blocks the calling thread, so stop() has to come from another one.
    return http_->listen_after_bind();
}

void LeaderboardServer::stop() {
    if (http_) {
        http_->stop();
    }
}

void LeaderboardServer::route() {
    httplib::Server& http = *http_;
    const int threads = setup_.limits.threads;
    // httplib calls this when it starts listening and owns the pool it gets back. The thread count
    // is captured by value, since the local variable is gone by then.
    http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    http.set_payload_max_length(setup_.limits.maxBody);
    // A connection holds one pool thread while it is open, even when idle between requests. These
    // limits give the thread back after about 5 seconds of silence; otherwise as many silent
    // clients as there are threads would keep all others waiting.
    http.set_read_timeout(std::chrono::seconds(5));
    http.set_write_timeout(std::chrono::seconds(5));
    http.set_keep_alive_timeout(5);
    http.set_tcp_nodelay(true);

    // Adapts a member function to the handler type httplib expects. Only StoreUnavailable is
    // caught here, because it means "try again later"; other exceptions go on to the exception
    // handler below and answer 500.
    auto serveWith = [this](Answer (LeaderboardServer::*handler)(const httplib::Request&)) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            Answer answer;
            try {
                answer = (this->*handler)(request);
            } catch (const StoreUnavailable&) {
                answer = Answer::refused(503, "the leaderboard store cannot be reached; try again later");
            }
            response.status = answer.status;
            response.set_content(compact(answer.body), kJson);
        };
    };
    // health() takes no request and chooses 503 itself when the store is down, so it does not use
    // serveWith.
    auto serveHealth = [this](const httplib::Request&, httplib::Response& response) {
        const Answer answer = health();
        response.status = answer.status;
        response.set_content(compact(answer.body), kJson);
    };

    http.Get("/health", serveHealth);
    http.Post("/players", serveWith(&LeaderboardServer::registerPlayer));
    // Group 1 comes back to the handler as request.matches[1]. The pattern matches the ids that
    // playertoken::issue makes; a path with any other id fits no route and gets 404.
    http.Put(R"(/players/([0-9a-f]{16})/nickname)", serveWith(&LeaderboardServer::changeNickname));
    // A board id from the catalogue can be reached only if it fits this pattern: 1 to 64 letters,
    // digits, dots, underscores or hyphens.
    http.Post(R"(/boards/([A-Za-z0-9_.\-]{1,64})/scores)", serveWith(&LeaderboardServer::reportScore));
    http.Get(R"(/boards/([A-Za-z0-9_.\-]{1,64}))", serveWith(&LeaderboardServer::boardPage));
    http.Get("/config", serveWith(&LeaderboardServer::onlineConfig));

    // Runs ahead of routing to start the clock. Unhandled tells httplib to carry on with the
    // normal routes.
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        requestStarted = true;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Unknown paths, methods and oversized bodies answer in JSON too.
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // httplib also comes here for error statuses that a handler set itself, such as 404 for an
        // unknown board. Their bodies are already filled and must stay as they are.
        if (response.body.empty()) {
            const char* reason = response.status == 413   ? "the body is too large"
                                 : response.status == 404 ? "there is no such resource"
                                                          : "the request cannot be served";
            response.set_content(compact(errorBody(reason)), kJson);
        }
    });
    // The client gets a general text; what the exception says is not passed on.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(compact(errorBody("the server failed to answer")), kJson);
    });
    http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        logRequest(request, response);
    });
}

void LeaderboardServer::logRequest(const httplib::Request& request, const httplib::Response& response) {
    // httplib calls the logger once the response has been written, so the time covers the handler
    // and the sending, but not the reading of the headers.
    const double millis =
        requestStarted ? std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count() : 0.0;
    requestStarted = false;
    if (setup_.log != nullptr) {
        // One call prints the whole line, so that lines from several threads do not mix.
        std::fprintf(setup_.log, "%s %s %d %.3f ms\n", request.method.c_str(), request.path.c_str(),
                     response.status, millis);
    }
}

// Needs no token and counts against no limit, so a monitor can poll it. The body names the kind of
// store in both cases.
LeaderboardServer::Answer LeaderboardServer::health() {
    Json::Value body;
    body["store"] = store_.kind();
    const bool up = store_.healthy();
    body["status"] = up ? "ok" : "unavailable";
    return {up ? 200 : 503, body};
}

LeaderboardServer::Answer LeaderboardServer::registerPlayer(const httplib::Request& request) {
    // The limit is applied before the body is read as JSON, so attempts with a bad nickname count
    // too.
    if (!registrationLimits_.allow(request.remote_addr)) {
        return Answer::refused(429, "too many registrations from this address; try again later");
    }
    Answer refusal;
    const std::optional<std::string> nickname = nicknameOf(request, refusal);
    if (!nickname) {
        return refusal;
    }
    // A false from addPlayer is taken as an id already in use, and each attempt draws a fresh id
    // and token. The store receives the hash alone, so this answer is the one place where the
    // player gets the token; it cannot be recovered from the store later.
    for (int attempt = 0; attempt < 3; ++attempt) {
        playertoken::Credentials credentials = playertoken::issue();
        if (store_.addPlayer({credentials.playerId, *nickname, playertoken::hashOf(credentials.token)})) {
            Json::Value answer;
            answer["player"] = credentials.playerId;
            answer["token"] = credentials.token;
            answer["nickname"] = *nickname;
            return {201, answer};
        }
    }
    return Answer::refused(503, "no free player id was found; try again");
}

// Returns the player who sent the request, or nothing with `refusal` filled in. The checks run
// from cheap to costly: header, token shape, rate limit, then the store, so a request refused
// early causes no store access.
std::optional<ServerStore::Player> LeaderboardServer::authenticate(const httplib::Request& request,
                                                                   Answer& refusal) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (header.empty()) {
        refusal = Answer::refused(401, "a player token is required (Authorization: Bearer <token>)");
        return std::nullopt;
    }
    // The view points into `header`, which must therefore outlive it. Another scheme, such as
    // Basic, leaves the view empty, and claimedPlayer refuses that.
    const std::string_view token =
        header.starts_with(kScheme) ? std::string_view(header).substr(kScheme.size()) : std::string_view();
    const std::optional<std::string> claimed = playertoken::claimedPlayer(token);
    if (!claimed) {
        refusal = Answer::refused(401, "the player token is not valid");
        return std::nullopt;
    }
    if (!playerLimits_.allow(*claimed)) {
        refusal = Answer::refused(429, "too many requests from this player; try again later");
        return std::nullopt;
    }
    std::optional<ServerStore::Player> player = store_.player(*claimed);
    // An unknown player and a wrong secret get the same answer, so the reply does not reveal which
    // ids exist.
    if (!player || !playertoken::matches(token, player->tokenHash)) {
        refusal = Answer::refused(401, "the player token is not valid");
        return std::nullopt;
    }
    return player;
}

// For routes whose first group is a board id. The board is checked after the player, so a caller
// without a valid token gets 401 whether or not the board exists.
std::optional<ServerStore::Player> LeaderboardServer::authenticateOnBoard(const httplib::Request& request,
                                                                          Answer& refusal) {
    std::optional<ServerStore::Player> player = authenticate(request, refusal);
    const std::string board = request.matches[1].str();
    if (player && setup_.boards.count(board) == 0) {
        refusal = Answer::refused(404, "there is no board '" + board + "'");
        return std::nullopt;
    }
    return player;
}

std::optional<std::string> LeaderboardServer::nicknameOf(const httplib::Request& request,
                                                         Answer& refusal) const {
    std::string reason;
    const auto body = jsonObject(request.body, setup_.limits.maxJsonDepth, reason);
    if (!body) {
        refusal = Answer::refused(400, reason);
        return std::nullopt;
    }
    // On a constant value a missing member reads as null and is not added. It then fails isString
    // and gets the same 400 as a nickname that breaks the rule.
    const Json::Value& nickname = (*body)["nickname"];
    if (!nickname.isString() || !isValidNickname(nickname.asString())) {
        refusal = Answer::refused(400, kNicknameRule);
        return std::nullopt;
    }
    return nickname.asString();
}

LeaderboardServer::Answer LeaderboardServer::changeNickname(const httplib::Request& request) {
    Answer refusal;
    const auto player = authenticate(request, refusal);
    if (!player) {
        return refusal;
    }
    // The token decides who is asking and the path says whose name to change. They must agree, or
    // any registered player could rename another.
    if (request.matches[1].str() != player->id) {
        return Answer::refused(403, "a player can change only its own nickname");
    }
    const std::optional<std::string> nickname = nicknameOf(request, refusal);
    if (!nickname) {
        return refusal;
    }
    // This is a second call to the store after authenticate found the player, so its result is
    // checked on its own.
    if (!store_.setNickname(player->id, *nickname)) {
        return Answer::refused(404, "there is no such player");
    }
    Json::Value answer;
    answer["player"] = player->id;
    answer["nickname"] = *nickname;
    return {200, answer};
}

LeaderboardServer::Answer LeaderboardServer::reportScore(const httplib::Request& request) {
    Answer refusal;
    const auto player = authenticateOnBoard(request, refusal);
    if (!player) {
        return refusal;
    }
    const std::string board = request.matches[1].str();
    // The body is the game's record itself: the score it claims, its seed and its steps.
    const RecordVerdict verdict = check_.check(request.body);
    // The two refusals differ: 400 for a body that cannot be read as a record, 422 for a readable
    // record that does not bear out its score.
    if (verdict.outcome == RecordVerdict::Outcome::Malformed) {
        return Answer::refused(400, "the body is not a game's record: " + verdict.reason);
    }
    if (verdict.outcome == RecordVerdict::Outcome::Refuted) {
        return Answer::refused(422, "the record does not prove its score: " + verdict.reason);
    }
    // Reached only after both refusals, and with the score from the verdict, so a refuted claim is
    // not stored. In the answer "score" is this game's result, while "best" and "rank" come from
    // the entry the store returns and may belong to another game.
    const ServerStore::Entry entry = store_.report(board, player->id, verdict.score);
    Json::Value answer;
    answer["score"] = Json::Int64(verdict.score);
    answer["best"] = Json::Int64(entry.score);
    answer["rank"] = Json::Int64(entry.rank);
    return {200, answer};
}

LeaderboardServer::Answer LeaderboardServer::boardPage(const httplib::Request& request) {
    Answer refusal;
    const auto player = authenticateOnBoard(request, refusal);
    if (!player) {
        return refusal;
    }
    const std::string board = request.matches[1].str();
    // Without parameters the page starts at 0 and asks for maxPageCount rows. Values out of range
    // are refused, not clamped: "count=0" answers 400.
    const auto start = queryNumber(request, "start", 0, 0, kMaxStart);
    const auto count =
        queryNumber(request, "count", setup_.limits.maxPageCount, 1, setup_.limits.maxPageCount);
    if (!start || !count) {
        return Answer::refused(400, "\"start\" must be 0 to " + std::to_string(kMaxStart) +
                                        " and \"count\" 1 to " + std::to_string(setup_.limits.maxPageCount));
    }
    // One call fetches both the page and the caller's own standing, which may lie outside the
    // page.
    const ServerStore::Standing standing = store_.standing(board, *start, *count, player->id);
    const ServerStore::Page& page = standing.page;
    Json::Value answer;
    answer["board"] = board;
    answer["total"] = Json::Int64(page.total);
    // `entries` refers into `answer`, so appending fills the answer in place. Setting an empty
    // array first makes a page without rows come out as [] and not null.
    Json::Value& entries = answer["entries"] = Json::Value(Json::arrayValue);
    for (const ServerStore::Entry& entry : page.entries) {
        Json::Value row;
        row["nickname"] = entry.nickname;
        row["score"] = Json::Int64(entry.score);
        row["rank"] = Json::Int64(entry.rank);
        entries.append(std::move(row));
    }
    // "me" is in the answer either way, as null when the store has no standing for this player, so
    // a client can tell that from a real rank.
    if (const auto& mine = standing.own) {
        answer["me"]["rank"] = Json::Int64(mine->rank);
        answer["me"]["score"] = Json::Int64(mine->score);
    } else {
        answer["me"] = Json::Value(Json::nullValue);
    }
    return {200, answer};
}

LeaderboardServer::Answer LeaderboardServer::onlineConfig(const httplib::Request& request) {
    Answer refusal;
    // The configuration is the same for all players, but reading it still takes a valid token and
    // counts against the player's rate limit.
    if (!authenticate(request, refusal)) {
        return refusal;
    }
    return {200, setup_.onlineConfig};
}
