#pragma once

#include "engine/core/LogOnce.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

// Every text the player sees, by text id ("TID_APP_NAME"), in the device language. The table is
// read once from "texts.csv" (columns "TID", "CN", "EN"): Chinese devices get "CN", every other
// language "EN". When an id occurs twice the first row wins. A backslash followed by "n" in a text
// stands for a line break.
class TextMgr {
public:
    // Gives the device language as a language code ("zh", "zh_CN", "en", ...). The app installs the
    // platform's answer before the first getInstance(); with none installed the device counts as
    // English. The language is asked once, when the table is built, and holds for the process.
    using LanguageProvider = std::function<std::string()>;
    static void setLanguageProvider(LanguageProvider provider);

    static TextMgr* getInstance();
    // The form the screens use: getInstance()->getValue(id).
    static std::string VALUE(std::string_view id);

    // The text of `id` with its line breaks; empty when the table has no such id.
    std::string getValue(std::string_view id) const;
    // Whether the device language selected the Chinese texts.
    bool isChinese() const { return chinese_; }

private:
    TextMgr();

    std::map<std::string, std::string, std::less<>> texts_;
    // Ids asked for that the table lacks, each logged once as "missing text id <id>".
    mutable engine::LogOnce loggedMissing_{"missing text ids"};
    bool chinese_ = false;
};
