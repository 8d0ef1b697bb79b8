/*
 * Serves the game's texts by id in one language, chosen when the manager is built. The constructor
 * asks the installed provider for a language code, picks the matching column and copies it into
 * texts_ with line breaks already replaced. VALUE() and getValue() then only search that map, so a
 * provider installed after the first getInstance() does not change an existing manager.
 */
#include "game/data/TextMgr.h"

#include "engine/core/Log.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"

#include <memory>

namespace {

TextMgr::LanguageProvider& languageProvider() {
    static TextMgr::LanguageProvider provider;
    return provider;
}

// Accepts "zh", "ZH-CN" and "zh_TW" but not "zho", whose third character is no separator.
bool isChineseCode(const std::string& code) {
    return code.size() >= 2 && (code[0] == 'z' || code[0] == 'Z') && (code[1] == 'h' || code[1] == 'H') &&
           (code.size() == 2 || code[2] == '_' || code[2] == '-');
}

// Every backslash-n pair becomes a line feed, scanning on after each one. Done once per text when the
// table is built: each lookup then gives the same text as replacing at every lookup would.
std::string withLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
            out.push_back('\n');
            ++at;
        } else {
            out.push_back(text[at]);
        }
    }
    return out;
}

} // namespace

void TextMgr::setLanguageProvider(LanguageProvider provider) {
    languageProvider() = std::move(provider);
}

TextMgr* TextMgr::getInstance() {
    static std::unique_ptr<TextMgr> instance;
    return GameSingletons::instance(instance, [] { return std::unique_ptr<TextMgr>(new TextMgr()); });
}

std::string TextMgr::VALUE(std::string_view id) {
    return getInstance()->getValue(id);
}

TextMgr::TextMgr() {
    const Csv table = EncryptUtil::loadCsv("texts.csv", true, false);
    // The provider is tested first because calling an empty std::function throws; without one the
    // texts are English.
    chinese_ = languageProvider() && isChineseCode(languageProvider()());
    const char* column = chinese_ ? "CN" : "EN";
    for (size_t row = 1; row < table.size(); ++row) {
        // try_emplace keeps the first row when a TID occurs twice.
        texts_.try_emplace(table[row]["TID"], withLineBreaks(table[row][column]));
    }
}

std::string TextMgr::getValue(std::string_view id) const {
    const auto found = texts_.find(id);
    if (found == texts_.end()) {
        if (loggedMissing_.first(id)) {
            engine::warningLog("missing text id %s", std::string(id).c_str());
        }
        // An unknown id gives an empty text, so callers need no error handling.
        return {};
    }
    return found->second;
}
