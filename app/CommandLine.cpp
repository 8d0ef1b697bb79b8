/*
 * Turns the program's arguments into a CommandLine value and holds the help text. Arguments are
 * read left to right in one pass, each value checked as it is met; rules that involve several
 * flags wait until the pass is over, so the order of flags does not matter to them. Nothing is
 * printed and no error is thrown for a bad argument: the result carries an action and a message
 * for the caller to act on.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {

// Accepts only text that is a number from end to end: "12a" stops at the a and fails, as do an
// empty string, a leading plus and a value too large for long long. A minus sign is accepted, so
// callers check the range themselves.
bool parseNumber(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Splits at the first lower-case x, so "720x1280" gives 720 and 1280, while "720x12x8" fails on
// "12x8". On failure width and height keep their old values.
bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    long long w = 0;
    long long h = 0;
    if (x == std::string::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) {
        return false;
    }
    // Checked while still long long, so the casts below cannot cut a huge number down to a
    // plausible one.
    if (w < 160 || h < 160 || w > 16384 || h > 16384) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Starts from a fresh CommandLine, so the flags read before the mistake are dropped.
CommandLine failure(std::string message) {
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = std::move(message);
    return line;
}

} // namespace

const char* CommandLine::usage() {
    // Defaults and limits are spelled out by hand here and are not derived from the parser; a new
    // or changed flag needs both edited.
    return "usage: sixfold [options]\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n"
           "  --lang en|zh         the language of the texts (default: the system language)\n"
           "  --data-dir DIR       where progress and settings are kept (default: the per-user data folder)\n"
           "  --seed N             seed of the random source (default: a fresh one)\n"
           "  --size WxH           window size in pixels (headless: the frame size, default 640x1136)\n"
           "  --fullscreen         fill the screen\n"
           "  --headless           run offscreen, without a window or sound\n"
           "  --verbose            show every log line (default: what a player needs, warnings, errors)\n"
           "  --autoplay N         headless: a bot plays N taps on the board, then goes home\n"
           "  --tour               headless: open every screen and window from its button, leave each\n"
           "                       by its close button and by Back (in a fresh data folder unless\n"
           "                       --data-dir is given)\n"
           "  --shots DIR          headless: save a PNG of every new screen and of the first slide,\n"
           "                       blast and game-over sequence into DIR (with --tour: of each\n"
           "                       screen of the tour)\n"
           "  --monkey N           headless: N random taps, drags, two-finger touches and Back presses\n"
           "                       on whatever screen shows; fails on a screen nothing can leave\n"
           "  --server URL         the leaderboard server, such as http://127.0.0.1:8080 (default: the\n"
           "                       setting \"leaderboard_url\", else the boards kept on this machine)\n";
}

// --help and --version return at once: "--help --bogus" shows the help, but "--bogus --help" is an
// error. A repeated option keeps its last value.
CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        const bool hasValue = i + 1 < args.size();
        // Moves i on to the value, so a branch must call it exactly once, and only when hasValue
        // is true. The next argument is taken as it is, even if it looks like a flag: "--lang
        // --tour" complains about the language "--tour".
        auto value = [&]() -> const std::string& {
            return args[++i];
        };
        long long number = 0;
        if (flag == "--help") {
            line.action = Action::Help;
            return line;
        } else if (flag == "--version") {
            line.action = Action::Version;
            return line;
        } else if (flag == "--fullscreen") {
            line.fullscreen = true;
        } else if (flag == "--headless") {
            line.headless = true;
        } else if (flag == "--verbose") {
            line.verbose = true;
        } else if (flag == "--tour") {
            line.tour = true;
        } else if (!hasValue &&
                   (flag == "--lang" || flag == "--data-dir" || flag == "--seed" || flag == "--size" ||
                    flag == "--autoplay" || flag == "--shots" || flag == "--monkey" || flag == "--server")) {
            // Each flag that calls value() must be in the list above, or as the last argument it
            // would read past the end of args.
            return failure(flag + " needs a value");
        } else if (flag == "--lang") {
            const std::string& language = value();
            if (language != "en" && language != "zh") {
                return failure("--lang takes en or zh, not " + language);
            }
            line.language = language;
        } else if (flag == "--data-dir") {
            line.dataDir = std::filesystem::path(value());
        } else if (flag == "--seed") {
            // The wide type lets negative and oversized numbers be seen before the cast to 32
            // bits.
            if (!parseNumber(value(), number) || number < 0 || number > 0xffffffffLL) {
                return failure("--seed takes a whole number from 0 to 4294967295");
            }
            line.seed = static_cast<uint32_t>(number);
        } else if (flag == "--size") {
            if (!parseSize(value(), line.width, line.height)) {
                return failure("--size takes WxH, such as 720x1280 (160 to 16384 each)");
            }
        } else if (flag == "--autoplay") {
            // 0 is allowed and equals the default, so "--autoplay 0" passes the checks below as if
            // it were absent.
            if (!parseNumber(value(), number) || number < 0 || number > 1000000) {
                return failure("--autoplay takes a number of taps from 0 to 1000000");
            }
            line.autoplayTaps = static_cast<int>(number);
        } else if (flag == "--monkey") {
            // Starts at 1, since 0 in monkeyEvents means that no monkey runs.
            if (!parseNumber(value(), number) || number < 1 || number > 1000000000LL) {
                return failure("--monkey takes a number of events from 1 to 1000000000");
            }
            line.monkeyEvents = number;
        } else if (flag == "--shots") {
            line.shotsDir = std::filesystem::path(value());
        } else if (flag == "--server") {
            const std::string& url = value();
            // Only the scheme is checked, and in lower case; the rest of the URL is taken unread.
            if (!url.starts_with("http://") && !url.starts_with("https://")) {
                return failure("--server takes a URL such as http://127.0.0.1:8080, not " + url);
            }
            line.serverUrl = url;
        } else {
            return failure("unknown flag " + flag);
        }
    }
    // Comes after the loop because --headless may follow the flags that need it.
    if (!line.headless && (line.autoplayTaps > 0 || line.shotsDir || line.monkeyEvents > 0 || line.tour)) {
        return failure("--autoplay, --tour, --shots and --monkey need --headless");
    }
    // Each bool counts as 0 or 1: "--autoplay 5 --tour" adds up to 2 and is refused. --shots is
    // left out, as it goes with any of the three.
    if ((line.autoplayTaps > 0) + (line.monkeyEvents > 0) + line.tour > 1) {
        return failure("--autoplay, --monkey and --tour go one at a time");
    }
    // parseSize() allows sides up to 16384, which suits a window; 5000x600 passes there and is
    // refused here once --headless is set.
    if (line.headless && (line.width > kLargestHeadlessSide || line.height > kLargestHeadlessSide)) {
        return failure("--size takes at most 4096x4096 with --headless");
    }
    return line;
}
