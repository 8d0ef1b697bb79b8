/*
 * Turns the command-line words into an options record that starts from the defaults, with each
 * flag overwriting its own fields. The first bad word ends the parse with a message and no
 * options. When a flag is repeated, the later value replaces the earlier one.
 */
#include "server/ServerOptions.h"

#include <charconv>

namespace {

// Accepts a text only as a whole: for "80x" from_chars stops at the x, short of the end, and the
// result is false. A leading space or plus sign fails too. For a double, "nan" fails the range
// comparisons and "inf" exceeds the upper bound. `value` may already be overwritten when the range
// refuses it, as with port 70000, so callers must drop it on false.
template <typename Number> bool parseNumber(const std::string& text, Number& value, Number low, Number high) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// "HOST:PORT", the port 1 to 65535 (0 too when `anyPort`).
bool parseHostPort(const std::string& text, std::string& host, int& port, bool anyPort) {
    // The last colon separates the port, so an IPv6 address keeps its own: "[::1]:8080" gives the
    // host "[::1]", brackets included, and port 8080. A colon in first place would mean an empty
    // host.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    host = text.substr(0, colon);
    return parseNumber(text.substr(colon + 1), port, anyPort ? 0 : 1, 65535);
}

} // namespace

const char* serverUsage() {
    return "usage: sixfold-server [options]\n"
           "  --help                  show the flags and exit\n"
           "  --listen ADDR:PORT      where to take requests (default 127.0.0.1:8080)\n"
           "  --store redis://HOST:PORT\n"
           "                          keep the boards in Redis (run it with --appendonly yes\n"
           "                          --appendfsync always)\n"
           "  --store sqlite:FILE     keep them in an SQLite file (the default,\n"
           "                          sqlite:leaderboard-server.db)\n"
           "  --config FILE           the online parameters and notices to hand out\n"
           "                          ({\"parameters\": {...}, \"notices\": {...}})\n"
           "  --boards FILE           the board catalogue (default: the game's csv/lb.csv)\n"
           "  --rate N                requests per second per player (default 10, bursts of 3 N)\n"
           "  --register-rate N       registrations per second per address (default 1, bursts of 20 N)\n"
           "  --threads N             request threads (default 32)\n";
}

ServerOptionsResult parseServerOptions(const std::vector<std::string>& args) {
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help") {
            // Parsing goes on after --help, so a bad word behind it still yields an error.
            options.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            return {std::nullopt,
                    flag.starts_with("--") ? flag + " needs a value" : "unknown argument '" + flag + "'"};
        }
        // The next word is the value whatever it looks like: "--config --help" names a file called
        // "--help".
        const std::string& value = args[++i];
        if (flag == "--listen") {
            // Port 0 is allowed here because LeaderboardServer::bind takes it as a wish for any
            // free port.
            if (!parseHostPort(value, options.listenHost, options.listenPort, true)) {
                return {std::nullopt, "--listen takes ADDR:PORT, not '" + value + "'"};
            }
        } else if (flag == "--store") {
            if (value.starts_with("redis://")) {
                options.store = ServerOptions::StoreKind::Redis;
                std::string address = value.substr(8);
                if (!address.empty() && address.back() == '/') {
                    address.pop_back();
                }
                if (address.find(':') == std::string::npos) {
                    address += ":6379";
                }
                if (!parseHostPort(address, options.redisHost, options.redisPort, false)) {
                    return {std::nullopt, "--store redis:// takes HOST:PORT, not '" + value + "'"};
                }
            } else if (value.starts_with("sqlite:") && value.size() > 7) {
                // The size test has refused a bare "sqlite:", 7 characters long, so the file name
                // is not empty.
                options.store = ServerOptions::StoreKind::Sqlite;
                options.sqliteFile = value.substr(7);
            } else {
                return {std::nullopt, "--store takes redis://HOST:PORT or sqlite:FILE, not '" + value + "'"};
            }
        } else if (flag == "--config") {
            options.configFile = value;
        } else if (flag == "--boards") {
            options.boardsFile = value;
        } else if (flag == "--rate") {
            // The lower bound keeps the rate above zero.
            if (!parseNumber(value, options.requestsPerSecond, 0.001, 1e9)) {
                return {std::nullopt, "--rate takes a number of requests per second, not '" + value + "'"};
            }
        } else if (flag == "--register-rate") {
            if (!parseNumber(value, options.registrationsPerSecond, 0.001, 1e9)) {
                return {std::nullopt, "--register-rate takes a number per second, not '" + value + "'"};
            }
        } else if (flag == "--threads") {
            if (!parseNumber(value, options.threads, 1, 1024)) {
                return {std::nullopt, "--threads takes 1 to 1024, not '" + value + "'"};
            }
        } else {
            return {std::nullopt, "unknown flag '" + flag + "'"};
        }
    }
    return {options, {}};
}
