/*
 * Turns the XML text of an atlas property list into an AtlasDescription in two steps. PlistReader
 * walks the text with one cursor and builds a tree of PlistValue nodes; parseAtlasPlist then finds
 * the metadata and frames dicts in that tree and has readFrame check and convert each entry.
 * Faults are collected as text: the first syntax fault ends the reading and becomes one problem,
 * while an unusable frame costs only itself.
 */
#include "engine/render/AtlasPlist.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace engine {

namespace {

// The part of the property-list model our atlases use.
struct PlistValue {
    enum class Kind { Dict, Array, String, Number, Bool };
    Kind kind = Kind::String;
    std::string text; // String, and Number as written
    // Set by the reader for a Bool only.
    bool flag = false;
    // Array items; for a Dict the values, keys[i] naming items[i].
    std::vector<PlistValue> items;
    // Filled for a Dict only, in step with items. Duplicate keys are kept.
    std::vector<std::string> keys;

    // Searches from the front, so the first of several equal keys wins. Values of other kinds have
    // no keys and give nullptr. The pointer leads into items and is valid only while that vector
    // is unchanged.
    const PlistValue* member(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size() && i < items.size(); ++i) {
            if (keys[i] == key) {
                return &items[i];
            }
        }
        return nullptr;
    }
};

// Bounds the recursion from readValue through readDict or readArray and back, so that deeply
// nested input cannot exhaust the stack. The top value has depth 0.
constexpr int kMaxDepth = 32;

// A small reader for the XML that property lists are written in: elements, text, comments,
// the prolog and a doctype. Entity references of the five predefined kinds are decoded.
class PlistReader {
public:
    explicit PlistReader(std::string_view text) : text_(text) {}

    // Reads the document's top value; on malformed input returns what was built before the fault.
    PlistValue readDocument(std::vector<std::string>& problems) {
        PlistValue root;
        root.kind = PlistValue::Kind::Dict;
        skipMisc();
        std::string name;
        bool closing = false;
        bool empty = false;
        if (!readTag(name, closing, empty) || closing) {
            fail("no root element");
        } else if (name == "plist" && !empty) {
            skipMisc();
            std::string inner;
            if (readTag(inner, closing, empty) && !closing) {
                readValue(inner, empty, root, 0);
            } else {
                fail("the plist element holds no value");
            }
        } else if (name != "plist") {
            // The plist wrapper is optional: any other root element is read as the value itself.
            readValue(name, empty, root, 0);
        }
        if (!error_.empty()) {
            problems.push_back(error_);
        }
        return root;
    }

private:
    // Keeps the first fault only, with the cursor position at that moment. A caller may therefore
    // add a broader message after a failed readTag without hiding the exact one: empty text
    // reports "expected a tag (at byte 0)", and the later "no root element" is dropped.
    void fail(std::string message) {
        if (error_.empty()) {
            error_ = message + " (at byte " + std::to_string(pos_) + ")";
        }
    }
    bool failed() const { return !error_.empty(); }
    // Needs pos_ to be at most text_.size(), because substr throws beyond it. Whatever moves the
    // cursor must keep to that.
    bool startsWith(std::string_view prefix) const { return text_.substr(pos_).starts_with(prefix); }

    // Skips spaces, comments, processing instructions and doctype declarations.
    void skipMisc() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++pos_;
            } else if (startsWith("<!--")) {
                // Comments are tested before the general "<!" case, which they match too; there, a
                // ">" inside the comment would end it early.
                skipPast("-->");
            } else if (startsWith("<?")) {
                skipPast("?>");
            } else if (startsWith("<!")) {
                skipPast(">");
            } else {
                return;
            }
        }
    }

    // Without a match the cursor goes to the end of the text, so an unclosed comment leaves
    // nothing to read and the next readTag reports the fault.
    void skipPast(std::string_view end) {
        const std::size_t found = text_.find(end, pos_);
        pos_ = found == std::string_view::npos ? text_.size() : found + end.size();
    }

    // Reads "<name attr...>", "</name>" or "<name/>".
    bool readTag(std::string& name, bool& closing, bool& empty) {
        if (pos_ >= text_.size() || text_[pos_] != '<') {
            fail("expected a tag");
            return false;
        }
        const std::size_t end = text_.find('>', pos_);
        if (end == std::string_view::npos) {
            fail("unterminated tag");
            return false;
        }
        std::string_view inside = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        closing = inside.starts_with("/");
        if (closing) {
            inside.remove_prefix(1);
        }
        // The slash goes before the name is cut out, so a self-closing true tag gives the name
        // "true" with `empty` set.
        empty = inside.ends_with("/");
        if (empty) {
            inside.remove_suffix(1);
        }
        // Attributes are dropped: from plist version="1.0" the name is "plist". Without white
        // space nameEnd is npos and substr takes the whole text.
        const std::size_t nameEnd = inside.find_first_of(" \t\r\n");
        name = std::string(inside.substr(0, nameEnd));
        if (name.empty()) {
            fail("a tag without a name");
            return false;
        }
        return true;
    }

    // Text up to the next "<", entity references decoded.
    std::string readText() {
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '<') {
            if (text_[pos_] == '&') {
                static constexpr std::pair<std::string_view, char> kEntities[] = {
                    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
                bool known = false;
                for (const auto& [entity, character] : kEntities) {
                    if (startsWith(entity)) {
                        out += character;
                        // The cursor skips the whole reference, so its result is not decoded a
                        // second time: "&amp;lt;" becomes "&lt;" and stays so.
                        pos_ += entity.size();
                        known = true;
                        break;
                    }
                }
                if (!known) {
                    // An ampersand that starts none of the five is kept as a plain character, so
                    // "&#65;" comes through unchanged.
                    out += '&';
                    ++pos_;
                }
            } else {
                out += text_[pos_++];
            }
        }
        return out;
    }

    // Consumes the closing tag of `name`, after any spaces and comments. On false the fault is
    // already recorded, which is why readValue can ignore the result: the loops in readDict and
    // readArray test failed() before they go on.
    bool expectClose(const std::string& name) {
        skipMisc();
        std::string closeName;
        bool closing = false;
        bool empty = false;
        if (!readTag(closeName, closing, empty)) {
            return false;
        }
        if (!closing || closeName != name) {
            fail("expected </" + name + ">");
            return false;
        }
        return true;
    }

    // Reads the value whose opening tag `name` was just read into `out`.
    void readValue(const std::string& name, bool empty, PlistValue& out, int depth) {
        if (depth > kMaxDepth) {
            fail("values nested too deeply");
            return;
        }
        if (name == "true" || name == "false") {
            out.kind = PlistValue::Kind::Bool;
            out.flag = name == "true";
            if (!empty) {
                expectClose(name);
            }
        } else if (name == "string" || name == "integer" || name == "real") {
            // A number stays as written text and is not converted here.
            out.kind = name == "string" ? PlistValue::Kind::String : PlistValue::Kind::Number;
            if (!empty) {
                out.text = readText();
                expectClose(name);
            }
        } else if (name == "dict") {
            out.kind = PlistValue::Kind::Dict;
            if (!empty) {
                // readDict and readArray consume the closing tag themselves, so no expectClose
                // follows them.
                readDict(out, depth);
            }
        } else if (name == "array") {
            out.kind = PlistValue::Kind::Array;
            if (!empty) {
                readArray(out, depth);
            }
        } else {
            fail("unknown element <" + name + ">");
        }
    }

    // Reads pairs of key and value up to and including the closing tag. A fault inside a nested
    // value ends this loop too, and so each enclosing one.
    void readDict(PlistValue& dict, int depth) {
        while (!failed()) {
            skipMisc();
            std::string name;
            bool closing = false;
            bool empty = false;
            if (!readTag(name, closing, empty)) {
                return;
            }
            if (closing) {
                if (name != "dict") {
                    fail("expected </dict>");
                }
                return;
            }
            if (name != "key" || empty) {
                fail("expected <key> in a dict");
                return;
            }
            std::string key = readText();
            if (!expectClose("key")) {
                return;
            }
            skipMisc();
            std::string valueName;
            if (!readTag(valueName, closing, empty) || closing) {
                fail("a key without a value");
                return;
            }
            // Key and item are added together before the value is read. The two vectors stay
            // equally long, and a fault inside the value still keeps what was read of it. The
            // reference from back() stays valid because nested reads grow the new item's own
            // vectors, not dict.items.
            dict.keys.push_back(std::move(key));
            dict.items.emplace_back();
            readValue(valueName, empty, dict.items.back(), depth + 1);
        }
    }

    // Works like readDict without the keys: the opening tag of an item is read here, the rest of
    // it by readValue one level deeper.
    void readArray(PlistValue& array, int depth) {
        while (!failed()) {
            skipMisc();
            std::string name;
            bool closing = false;
            bool empty = false;
            if (!readTag(name, closing, empty)) {
                return;
            }
            if (closing) {
                if (name != "array") {
                    fail("expected </array>");
                }
                return;
            }
            array.items.emplace_back();
            readValue(name, empty, array.items.back(), depth + 1);
        }
    }

    // Not owned: the characters must outlive the reader. The values it builds hold copies.
    std::string_view text_;
    std::size_t pos_ = 0;
    // The first fault; empty means that none has happened, which is what failed() tests.
    std::string error_;
};

// The numbers of a string such as "{{2,2},{85,85}}", in order.
std::vector<float> numbersIn(std::string_view text) {
    std::vector<float> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            // Copied because strtof needs a terminated string. When no brace or comma follows,
            // find_first_of gives npos and substr stops at the end of the text.
            const std::string token(text.substr(i, text.find_first_of("{},", i) - i));
            char* end = nullptr;
            const float value = std::strtof(token.c_str(), &end);
            if (end == token.c_str()) {
                // A sign or dot without digits, as in "{-,2}", discards the whole list. Skipping
                // it would move later numbers into the wrong places.
                return {};
            }
            numbers.push_back(value);
            // strtof used at least one character here, so the loop always advances.
            i += static_cast<std::size_t>(end - token.c_str());
        } else {
            ++i;
        }
    }
    return numbers;
}

// Gives the numbers of a String value if there are exactly `count` of them. An absent member,
// another kind or another count gives nullopt: "{{2,2},{85}}" holds three numbers and fails a
// count of 4.
std::optional<std::vector<float>> numbersOf(const PlistValue* value, std::size_t count) {
    if (value == nullptr || value->kind != PlistValue::Kind::String) {
        return std::nullopt;
    }
    std::vector<float> numbers = numbersIn(value->text);
    if (numbers.size() != count) {
        return std::nullopt;
    }
    return numbers;
}

// The range is tested before the cast, since converting a float that does not fit an int is
// undefined. NaN fails the first comparison.
bool isWholePixel(float value) {
    return value >= 0.0f && value <= 16384.0f && value == static_cast<int>(value);
}

// Only "frame" is required: without a usable one the result is nullopt and `why` holds the reason.
// The other members are optional, and a missing or unusable one leaves its default in place.
std::optional<AtlasFrameEntry> readFrame(const std::string& name, const PlistValue& dict, std::string& why) {
    if (dict.kind != PlistValue::Kind::Dict) {
        why = "not a dict";
        return std::nullopt;
    }
    const auto rect = numbersOf(dict.member("frame"), 4);
    if (!rect || !isWholePixel((*rect)[0]) || !isWholePixel((*rect)[1]) || !isWholePixel((*rect)[2]) ||
        !isWholePixel((*rect)[3]) || (*rect)[2] <= 0 || (*rect)[3] <= 0) {
        why = "no usable \"frame\" rectangle";
        return std::nullopt;
    }
    AtlasFrameEntry frame;
    frame.name = name;
    // For "{{2,2},{85,85}}" this gives x 2, y 2, width 85 and height 85. The checks above make the
    // casts exact.
    frame.x = static_cast<int>((*rect)[0]);
    frame.y = static_cast<int>((*rect)[1]);
    frame.width = static_cast<int>((*rect)[2]);
    frame.height = static_cast<int>((*rect)[3]);
    // Without a usable "sourceSize" the frame counts as untrimmed, with a source as large as
    // itself.
    frame.sourceWidth = frame.width;
    frame.sourceHeight = frame.height;
    if (const PlistValue* rotated = dict.member("rotated")) {
        frame.rotated = rotated->kind == PlistValue::Kind::Bool && rotated->flag;
    }
    if (const auto offset = numbersOf(dict.member("offset"), 2)) {
        // Offsets may be negative or fractional, so only their size is limited; NaN and infinity
        // fail the test as well. Both parts are taken or neither.
        if (std::abs((*offset)[0]) <= 16384.0f && std::abs((*offset)[1]) <= 16384.0f) {
            frame.offsetX = (*offset)[0];
            frame.offsetY = (*offset)[1];
        }
    }
    if (const auto source = numbersOf(dict.member("sourceSize"), 2)) {
        if (isWholePixel((*source)[0]) && isWholePixel((*source)[1]) && (*source)[0] > 0 &&
            (*source)[1] > 0) {
            frame.sourceWidth = static_cast<int>((*source)[0]);
            frame.sourceHeight = static_cast<int>((*source)[1]);
        }
    }
    return frame;
}

} // namespace

AtlasDescription parseAtlasPlist(std::string_view text) {
    AtlasDescription atlas;
    PlistReader reader(text);
    const PlistValue root = reader.readDocument(atlas.problems);
    // The tree is searched even after a syntax fault, for whatever was read before it. Missing
    // metadata is no problem entry; it just leaves textureFileName empty.
    if (const PlistValue* metadata = root.member("metadata");
        metadata != nullptr && metadata->kind == PlistValue::Kind::Dict) {
        if (const PlistValue* file = metadata->member("textureFileName");
            file != nullptr && file->kind == PlistValue::Kind::String) {
            atlas.textureFileName = file->text;
        }
    }
    const PlistValue* frames = root.member("frames");
    if (frames == nullptr || frames->kind != PlistValue::Kind::Dict) {
        atlas.problems.emplace_back("no \"frames\" dict");
        return atlas;
    }
    // Indexing items by a key's position relies on readDict adding both together. Frames keep the
    // order of the file, and a name that occurs twice gives two entries.
    for (std::size_t i = 0; i < frames->keys.size(); ++i) {
        const std::string& name = frames->keys[i];
        std::string why;
        if (auto frame = readFrame(name, frames->items[i], why)) {
            atlas.frames.push_back(std::move(*frame));
        } else {
            atlas.problems.push_back("frame \"" + name + "\" skipped: " + why);
        }
    }
    return atlas;
}

} // namespace engine
