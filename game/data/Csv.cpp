/*
 * Parses CSV text with a state machine that reads bytes, collects them into a field, fields into a
 * record and records into rows_. A record is stored only when its CR LF or the end of the text
 * closes it, so an error drops just the record being read. The header is then taken from row 0 and
 * shared with the rows, which is why parse ends in setHeader.
 */
#include "game/data/Csv.h"

#include <algorithm>
#include <memory>

const char* const Csv::kEmptyLineError = "语法错误：有空行";
const char* const Csv::kBadEscapeError =
    "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
const char* const Csv::kLoneCarriageReturnError = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
const char* const Csv::kUnclosedQuoteError = "语法错误： 引号字段未闭合";

namespace {

// Each state says what has just been read, which decides what the next byte may mean. A comma, for
// example, ends a field in Unquoted but is plain data in Quoted.
enum class State {
    RecordStart,
    Unquoted,
    Quoted,
    AfterSeparator,
    AfterClosingQuote,
    AfterCarriageReturn,
    Failed
};

} // namespace

void Csv::parse(std::string_view text) {
    rows_.clear();
    errorText_.clear();
    errorLine_ = 0;
    sourceText_.assign(text);
    if (text.empty()) {
        return;
    }

    State state = State::RecordStart;
    std::string field;
    std::vector<std::string> record;
    const auto endValue = [&] {
        record.push_back(std::move(field));
        // A moved-from string has no promised content, so it is emptied for the next field.
        field.clear();
    };
    // Where the record being read began, for the line of an error.
    size_t recordStart = 0;
    const auto lineAt = [text](size_t offset) {
        return 1 +
               static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
    };
    const auto fail = [&](const char* message, size_t at) {
        errorText_ = message;
        errorLine_ = lineAt(at);
        state = State::Failed;
    };

    for (size_t at = 0; at < text.size(); ++at) {
        const char byte = text[at];
        switch (state) {
        case State::RecordStart:
            if (byte == '"') {
                state = State::Quoted;
            } else if (byte == ',') {
                endValue();
                state = State::AfterSeparator;
            } else if (byte == '\r' || byte == '\n') {
                fail(kEmptyLineError, at);
            } else {
                field.push_back(byte);
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (byte == ',') {
                endValue();
                state = State::AfterSeparator;
            } else if (byte == '\r') {
                endValue();
                state = State::AfterCarriageReturn;
            } else {
                // The bytes up to the next comma or CR stay in this field: take them in one step.
                size_t end = at;
                while (end < text.size() && text[end] != ',' && text[end] != '\r') {
                    ++end;
                }
                field.append(text.substr(at, end - at));
                // The loop's own ++at then lands on the comma or CR, which is handled as a byte of
                // its own. The current byte is neither, so end is at least at + 1 and the scan
                // moves forward.
                at = end - 1;
            }
            break;
        case State::Quoted:
            if (byte == '"') {
                state = State::AfterClosingQuote;
            } else {
                // Without another quote, find returns npos and min cuts it to the text's end; the
                // loop then stops in Quoted, which is reported below.
                const size_t end = std::min(text.find('"', at), text.size());
                field.append(text.substr(at, end - at));
                at = end - 1;
            }
            break;
        case State::AfterSeparator:
            if (byte == ',') {
                endValue();
            } else if (byte == '"') {
                field.clear();
                state = State::Quoted;
            } else if (byte == '\r') {
                // Unlike at the start of a record, a CR here closes an empty last field: "a,\r\n"
                // gives "a" and "".
                endValue();
                state = State::AfterCarriageReturn;
            } else {
                field.push_back(byte);
                state = State::Unquoted;
            }
            break;
        case State::AfterClosingQuote:
            if (byte == ',') {
                endValue();
                state = State::AfterSeparator;
            } else if (byte == '\r') {
                endValue();
                state = State::AfterCarriageReturn;
            } else if (byte == '"') {
                // The quote before this one was the first half of a pair, so one quote is stored
                // and the field goes on: "a""b" in quotes reads as a"b.
                field.push_back('"');
                state = State::Quoted;
            } else {
                fail(kBadEscapeError, at);
            }
            break;
        case State::AfterCarriageReturn:
            if (byte == '\n') {
                // Read before the move, which leaves the record's size unspecified.
                const size_t width = record.size();
                rows_.emplace_back(std::move(record));
                record.clear();
                record.reserve(width); // records of a table are usually as wide as the one before
                field.clear();
                recordStart = at + 1;
                state = State::RecordStart;
            } else {
                fail(kLoneCarriageReturnError, at);
            }
            break;
        case State::Failed:
            break;
        }
        // The break inside the switch leaves only the switch; this one ends the loop.
        if (state == State::Failed) {
            break;
        }
    }

    // Settles what the last byte left open. A last record needs no CR LF, and a text ending in a
    // comma still gets its empty last field; after a final CR LF there is nothing to add.
    switch (state) {
    case State::Unquoted:
    case State::AfterClosingQuote:
    case State::AfterSeparator:
        endValue();
        rows_.emplace_back(std::move(record));
        break;
    case State::Quoted:
        errorText_ = kUnclosedQuoteError;
        // A quoted field may span lines, so the error points to where its record began rather than
        // to the end of the text.
        errorLine_ = lineAt(recordStart);
        break;
    case State::RecordStart:
    case State::AfterCarriageReturn:
    case State::Failed:
        // A text ending in a lone CR loses the record that the CR closed, without an error.
        break;
    }
    setHeader();
}

// The rows share one copy of the names instead of holding one each, and row 0 gets it too. With no
// rows, as after an error in the first record, the header becomes empty.
void Csv::setHeader() {
    header_ = rows_.empty() ? std::vector<std::string>{} : rows_.front().values();
    const auto shared = std::make_shared<const std::vector<std::string>>(header_);
    for (Row& row : rows_) {
        row.setHeader(shared);
    }
}

const Row& Csv::operator[](size_t index) const {
    if (index >= rows_.size()) {
        throw CsvLookupError("can't return this row (doesn't exist)");
    }
    return rows_[index];
}
