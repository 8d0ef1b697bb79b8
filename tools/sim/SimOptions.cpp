/*
 * Turns command-line arguments into a SimOptions or an error message, stopping at the first
 * argument it refuses. Each pass of the loop splits an optional '=value' off the flag, checks the
 * flag's name, takes a missing value from the next argument, then converts and stores it. A
 * repeated flag overwrites its earlier value. Combinations are not checked, so --replay beside
 * --games is accepted and left to the caller.
 */
#include "tools/sim/SimOptions.h"

#include <charconv>
#include <vector>

namespace {

constexpr int kMaxGames = 1'000'000'000;

template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no whitespace and reports overflow through status. It also stops quietly at
    // the first character that does not fit, so the end check is what rejects "12x".
    if (status != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

SimOptionsResult refuse(std::string error) {
    return {std::nullopt, std::move(error)};
}

} // namespace

SimOptionsResult parseSimOptions(std::span<const std::string_view> args) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view flag = args[i];
        std::optional<std::string_view> value;
        // Splits at the first '=' only, so --trace=a=b gives the value a=b. An empty value still
        // counts as given: --games= is refused rather than taking the next argument.
        if (auto equals = flag.find('='); equals != std::string_view::npos) {
            value = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
        }
        if (flag == "--help" || flag == "-h") {
            if (value) {
                return refuse("--help takes no value");
            }
            // Parsing goes on, so a bad argument after --help is still refused.
            options.help = true;
            continue;
        }
        // Names are checked before a value is fetched, so an unknown last argument is reported as
        // unknown, not as lacking a value. It also means the final else below can only be one of
        // the three file flags.
        if (flag != "--games" && flag != "--seed" && flag != "--policy" && flag != "--trace" &&
            flag != "--record" && flag != "--replay") {
            return refuse("unknown argument '" + std::string(args[i]) + "'");
        }
        if (!value) {
            if (i + 1 == args.size()) {
                return refuse(std::string(flag) + " needs a value");
            }
            // Moves i past the value so that the loop does not read it as a flag. The next
            // argument is taken whatever it looks like: --trace --seed names a file called --seed.
            value = args[++i];
        }
        if (flag == "--games") {
            auto games = parseNumber<int>(*value);
            if (!games || *games < 1 || *games > kMaxGames) {
                return refuse("--games wants a whole number from 1 to 1000000000, not '" +
                              std::string(*value) + "'");
            }
            options.games = *games;
        } else if (flag == "--seed") {
            auto seed = parseNumber<uint64_t>(*value);
            if (!seed) {
                return refuse("--seed wants a whole number from 0 to 2^64 - 1, not '" + std::string(*value) +
                              "'");
            }
            options.seed = *seed;
        } else if (flag == "--policy") {
            if (*value == "random") {
                options.policy = TapPolicy::Random;
            } else if (*value == "greedy") {
                options.policy = TapPolicy::Greedy;
            } else {
                return refuse("--policy is random or greedy, not '" + std::string(*value) + "'");
            }
        } else {
            if (value->empty()) {
                return refuse(std::string(flag) + " needs a file name");
            }
            std::string& path = flag == "--trace"    ? options.tracePath
                                : flag == "--record" ? options.recordPath
                                                     : options.replayPath;
            path = std::string(*value);
        }
    }
    return {options, {}};
}

std::string simUsage() {
    return "usage: sixfold-sim [--games N] [--seed S] [--policy random|greedy] [--trace FILE] [--record "
           "FILE]\n"
           "       sixfold-sim --replay FILE\n"
           "Plays whole games of the board rules and prints one summary line.\n"
           "  --games N     games to play (default 1000)\n"
           "  --seed S      seed of the random sources (default 1); game g of seed S always plays the same\n"
           "  --policy P    random: any empty cell that allows a merge (default);\n"
           "                greedy: the tap that scores most this turn, ties to the lowest cell\n"
           "  --trace FILE  writes one JSON object per accepted tap to FILE\n"
           "  --record FILE writes every game's record (seed and steps) to FILE, one per line\n"
           "  --replay FILE replays the game records in FILE (one per line) and prints each one's score\n"
           "  --help        shows this text\n";
}
