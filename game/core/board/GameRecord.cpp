/*
 * Turns a recorded game into JSON text, reads such text back strictly, and plays a record through
 * a driver with no screen to find the score it gives. Writing and reading share one step coding,
 * so stepCode and stepOfCode must stay each other's inverse. The reader walks the text once with a
 * single position; its first failure is kept and moves that position to the end, so later calls
 * find nothing to read. Replay stops at the first step the driver refuses.
 */
#include "game/core/board/GameRecord.h"

#include "game/core/board/TurnDriver.h"

#include <charconv>
#include <cstdint>

namespace {

constexpr int kStepCodeBase = 100;
// FreshBoard must stay the last kind, since this is the highest code the reader accepts: 100 + 5 =
// 105. A kind added after it would be written but refused on reading.
constexpr int kLastStepCode = kStepCodeBase + static_cast<int>(TurnStep::Kind::FreshBoard);

int stepCode(TurnStep step) {
    return step.kind == TurnStep::Kind::Tap ? step.cell : kStepCodeBase + static_cast<int>(step.kind);
}

std::optional<TurnStep> stepOfCode(int64_t code) {
    if (code >= 0 && code < kBoardCells) {
        return TurnStep::tap(static_cast<int>(code));
    }
    // The lower bound is exclusive because 100 would stand for Tap, which is coded by its cell
    // instead. Codes from the end of the board up to 100 give nullopt.
    if (code > kStepCodeBase && code <= kLastStepCode) {
        return TurnStep{static_cast<TurnStep::Kind>(code - kStepCodeBase)};
    }
    return std::nullopt;
}

// A reader for exactly the text writeGameRecord makes, give or take white space and the order of
// the members. Anything else is refused with the reason.
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : text_(text) {}

    GameRecordRead read() {
        GameRecord record;
        bool version = false;
        bool seed = false;
        bool stream = false;
        bool score = false;
        bool steps = false;
        expect('{');
        do {
            std::string_view key = plainString();
            expect(':');
            if (key == "version" && !version) {
                version = true;
                if (integer(0, INT32_MAX) != GameRecord::kVersion) {
                    fail("unknown version");
                }
            } else if (key == "seed" && !seed) {
                seed = true;
                record.seed.seed = unsigned64();
            } else if (key == "stream" && !stream) {
                stream = true;
                record.seed.stream = unsigned64();
            } else if (key == "score" && !score) {
                score = true;
                record.score = static_cast<int>(integer(0, GameRecord::kMaxScore));
            } else if (key == "steps" && !steps) {
                steps = true;
                readSteps(record.steps);
            } else {
                // The flag in each condition sends the second copy of a member here too, so a
                // later value cannot replace an earlier one.
                fail("unexpected or repeated member \"" + std::string(key) + "\"");
            }
        } while (!failed_ && accept(','));
        expect('}');
        skipSpace();
        if (!failed_ && at_ != text_.size()) {
            fail("text after the record");
        }
        if (!failed_ && !(version && seed && stream && score && steps)) {
            fail("a member is missing");
        }
        if (failed_) {
            return {std::nullopt, error_};
        }
        return {std::move(record), {}};
    }

private:
    // Keeps the first reason only, with its position taken before the jump to the end. After the
    // jump accept finds no character, so the loops that call it stop.
    void fail(std::string reason) {
        if (!failed_) {
            failed_ = true;
            error_ = std::move(reason) + " (at byte " + std::to_string(at_) + ")";
        }
        at_ = text_.size();
    }

    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    bool accept(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!failed_ && !accept(c)) {
            fail(std::string("expected '") + c + "'");
        }
    }

    // A string of letters and digits only: the member names, and the 64-bit numbers.
    std::string_view plainString() {
        expect('"');
        const std::size_t start = at_;
        // Lets up to 21 characters through, enough for the 20 digits of 18446744073709551615, the
        // largest 64-bit value. A longer word stops short of its closing quote and is refused
        // below.
        while (at_ < text_.size() && at_ - start <= 20 &&
               ((text_[at_] >= 'a' && text_[at_] <= 'z') || (text_[at_] >= '0' && text_[at_] <= '9'))) {
            ++at_;
        }
        const std::string_view word = text_.substr(start, at_ - start);
        if (failed_ || at_ >= text_.size() || text_[at_] != '"') {
            fail("expected a short plain string");
            return {};
        }
        ++at_;
        return word;
    }

    int64_t integer(int64_t lowest, int64_t highest) {
        skipSpace();
        int64_t value = 0;
        const char* begin = text_.data() + at_;
        const char* end = text_.data() + text_.size();
        if (failed_ || begin == end) {
            fail("expected a whole number");
            return 0;
        }
        // JSON allows no leading zeros.
        const bool leadingZero = end - begin > 1 && begin[0] == '0' && begin[1] >= '0' && begin[1] <= '9';
        auto [stop, status] = std::from_chars(begin, end, value);
        if (status != std::errc{} || leadingZero) {
            fail("expected a whole number");
            return 0;
        }
        at_ += static_cast<std::size_t>(stop - begin);
        // from_chars stops at the first character outside the integer, so 4200.5 would read as
        // 4200. Looking at what follows lets the error name the number.
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) {
            fail("expected a whole number");
            return 0;
        }
        if (value < lowest || value > highest) {
            fail("number out of range");
            return 0;
        }
        return value;
    }

    uint64_t unsigned64() {
        const std::string_view digits = plainString();
        uint64_t value = 0;
        auto [stop, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The word may hold letters, so the digits must reach its end: 12a is refused at the a.
        // 007 is refused for its leading zeros and 18446744073709551616 for overflow, while a lone
        // 0 passes.
        if (!failed_ && (digits.empty() || status != std::errc{} || stop != digits.data() + digits.size() ||
                         (digits.size() > 1 && digits[0] == '0'))) {
            fail("expected a decimal 64-bit number in a string");
        }
        return value;
    }

    void readSteps(std::vector<TurnStep>& steps) {
        expect('[');
        if (accept(']')) {
            return;
        }
        do {
            // Tested before the next step is read, so exactly kMaxSteps steps pass and one more is
            // refused.
            if (steps.size() == GameRecord::kMaxSteps) {
                fail("more than " + std::to_string(GameRecord::kMaxSteps) + " steps");
                return;
            }
            const int64_t code = integer(0, kLastStepCode);
            const std::optional<TurnStep> step = stepOfCode(code);
            if (!failed_ && !step) {
                fail("unknown step " + std::to_string(code));
            }
            // After a failure integer gives 0, which decodes as a tap on cell 0, so this test must
            // come before the push.
            if (failed_) {
                return;
            }
            steps.push_back(*step);
        } while (accept(','));
        expect(']');
    }

    std::string_view text_;
    // Never passes text_.size(), which substr and the pointer arithmetic in integer rely on.
    std::size_t at_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace

std::string writeGameRecord(const GameRecord& record) {
    std::string text = "{\"version\":" + std::to_string(GameRecord::kVersion) + ",\"seed\":\"" +
                       std::to_string(record.seed.seed) + "\",\"stream\":\"" +
                       std::to_string(record.seed.stream) + "\",\"score\":" + std::to_string(record.score) +
                       ",\"steps\":[";
    // A step takes at most three digits and a comma, hence 4 bytes each, and the closing brackets
    // fit in the 3, so the loop does not reallocate.
    text.reserve(text.size() + record.steps.size() * 4 + 3);
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(stepCode(record.steps[i]));
    }
    text += "]}";
    return text;
}

GameRecordRead readGameRecord(std::string_view text) {
    if (text.size() > GameRecord::kMaxTextBytes) {
        return {std::nullopt,
                "the record is larger than " + std::to_string(GameRecord::kMaxTextBytes) + " bytes"};
    }
    return RecordReader(text).read();
}

ReplayResult replayGameRecord(const GameRecord& record) {
    TurnDriver driver;
    driver.newGame(record.seed);
    ReplayResult result;
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        const TurnStep step = record.steps[i];
        if (!driver.replayStep(step)) {
            // replayed stays false here, so matches fails even when the score reached so far
            // happens to equal the claimed one.
            result.score = driver.state().score;
            result.over = driver.state().gameOver;
            result.error = "step " + std::to_string(i + 1) + " (" + std::to_string(stepCode(step)) +
                           ") cannot be played there";
            return result;
        }
        // The tap has already resolved, so its synthesis shows in the state at once. A tap that
        // merged nothing is played but not counted as a turn.
        if (step.kind == TurnStep::Kind::Tap && driver.state().synthesisSize > 0) {
            ++result.turns;
        }
    }
    result.replayed = true;
    result.score = driver.state().score;
    result.over = driver.state().gameOver;
    return result;
}
