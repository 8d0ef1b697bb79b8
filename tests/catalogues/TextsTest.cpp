/*
 * Cross-checks the shipped texts against what the program asks for. requiredTexts gathers the ids
 * from a list in the repository and from columns of two other catalogues. Three tests hold that
 * list against texts.csv, looking for missing ids, for repeated or unused ones, and for formats
 * that do not fit the values passed. The last test decodes the displayed columns as UTF-8 and
 * looks up their characters in the charset file.
 */
#include "tests/catalogues/FormatCheck.h"
#include "tests/catalogues/ShippedAssets.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>

namespace {

using catalogues::checkFormat;
using catalogues::loadCatalogue;
using catalogues::loadTexts;

// One id the game looks up, with the printf conversions its caller passes (none for a plain text).
struct RequiredText {
    std::string id;
    std::vector<std::string> conversions;
};

std::vector<RequiredText> requiredTexts() {
    std::vector<RequiredText> required;
    std::istringstream lines(catalogues::readSourceFile("tests/catalogues/required_text_ids.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::istringstream words(line);
        RequiredText text;
        words >> text.id;
        // A line "SOME_ID %d %s" gives the id SOME_ID and the conversions "%d" and "%s"; a line
        // with an id alone stands for a plain text.
        for (std::string conversion; words >> conversion;) {
            text.conversions.push_back(conversion);
        }
        required.push_back(std::move(text));
    }
    // Ids named by other catalogues: the leaderboard's display name and the themes' shop names.
    for (const auto& [catalogue, column] :
         {std::pair{"csv/lb.csv", "NameTID"}, std::pair{"player.csv", "ShopTID"}}) {
        const auto table = loadCatalogue(catalogue);
        for (std::size_t r = 1; r < table.size(); ++r) {
            required.push_back({table[r][column], {}});
        }
    }
    return required;
}

// The code points of a UTF-8 text, or std::nullopt when it is not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the length of the sequence. A continuation byte
        // in this place fits no pattern and gets 0, which is refused below.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The length is held against the end of the text before the inner loop reads any further
        // byte.
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        // Drops the length bits and keeps the payload. For the bytes C3 A9 the mask is 0xFF >> 3 =
        // 0x1F, which leaves 3; the next byte adds its six bits, (3 << 6) | 0x29 = U+00E9.
        char32_t point = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

TEST(Texts, EveryIdTheGameLooksUpHasBothLanguages) {
    const auto texts = loadTexts();
    const auto required = requiredTexts();
    // An unreadable list comes back as an empty text, and the loop would then pass after checking
    // just the ids from the other catalogues; the count catches that.
    ASSERT_GT(required.size(), 100u) << "the list of required ids was not read";
    for (const auto& text : required) {
        SCOPED_TRACE(text.id);
        const auto found = texts.find(text.id);
        ASSERT_NE(found, texts.end()) << "missing from texts.csv";
        EXPECT_FALSE(found->second.cn.empty());
        EXPECT_FALSE(found->second.en.empty());
    }
}

TEST(Texts, EveryRowIsLookedUpAndNoIdRepeats) {
    const auto table = loadCatalogue("texts.csv");
    // A parse error ends the table early, so the rows after it would escape the checks below
    // unnoticed.
    ASSERT_EQ(table.errorText(), "");
    std::set<std::string, std::less<>> required;
    for (const auto& text : requiredTexts()) {
        required.insert(text.id);
    }
    std::set<std::string, std::less<>> seen;
    for (std::size_t r = 1; r < table.size(); ++r) {
        const auto& id = table[r]["TID"];
        EXPECT_TRUE(seen.insert(id).second) << id << " repeats; only its first row would count";
        EXPECT_TRUE(required.contains(id)) << id << " is never looked up (a misspelt id?)";
    }
}

TEST(Texts, FormatsHoldExactlyThePlaceholdersTheirCallersPass) {
    const auto texts = loadTexts();
    for (const auto& text : requiredTexts()) {
        const auto found = texts.find(text.id);
        if (found == texts.end()) {
            continue; // reported by the test of missing ids
        }
        // The pairs hold pointers into texts, so neither string is copied.
        for (const auto& [language, value] :
             {std::pair{"CN", &found->second.cn}, std::pair{"EN", &found->second.en}}) {
            SCOPED_TRACE(text.id + " " + language + ": " + *value);
            EXPECT_EQ(checkFormat(*value, text.conversions), "");
        }
    }
}

TEST(Texts, ShownTextsAreUtf8AndTheCharsetListsEveryNonAsciiCharacter) {
    const auto charset = decodeUtf8(catalogues::readSourceFile("tools/catalogues/zh_charset.txt"));
    // An unreadable charset file reads as empty and passes here; the first non-ASCII character
    // shown then fails below.
    ASSERT_TRUE(charset.has_value());
    const std::set<char32_t> listed(charset->begin(), charset->end());

    const std::vector<std::pair<std::string, std::vector<std::string>>> shown = {
        {"texts.csv", {"CN", "EN"}},
        {"Achievement.csv", {"Title_CN", "Title_EN", "Text_CN", "Text_EN"}},
    };
    for (const auto& [catalogue, columns] : shown) {
        const auto table = loadCatalogue(catalogue);
        for (std::size_t r = 1; r < table.size(); ++r) {
            for (const auto& column : columns) {
                const auto& value = table[r][column];
                SCOPED_TRACE(catalogue + " " + column + ": " + value);
                const auto points = decodeUtf8(value);
                ASSERT_TRUE(points.has_value()) << "not UTF-8";
                for (const char32_t point : *points) {
                    // ASCII needs no entry in the charset file.
                    EXPECT_TRUE(point < 0x80 || listed.contains(point))
                        << "U+" << std::hex << static_cast<unsigned>(point)
                        << " is not in zh_charset.txt (run make assets)";
                }
            }
        }
    }
}

} // namespace
