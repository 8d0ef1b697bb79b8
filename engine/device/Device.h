#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The device services the game reaches: language, vibration, a native message box, the clipboard
// and opening a link. Headless (tests, screenshots) nothing is shown or opened: the requests are
// only logged and kept in `requests()`, so a test can see them and no browser pops up.
class Device {
public:
    enum class Request { Vibrate, MessageBox, OpenUrl };
    struct Record {
        Request kind;
        std::string text; // the link, "title\nmessage", or the vibration time in seconds
    };

    // `languageOverride` (from a flag) wins over the system locale when given and not empty.
    Device(bool headless, std::optional<std::string> languageOverride);

    // "zh" or "en": the override, else the system's language (see chooseLanguage).
    std::string languageCode() const;
    void vibrate(float seconds);
    void showMessageBox(const std::string& title, const std::string& message);
    // Opens an http, https, mailto or market link with the desktop's opener (no shell is involved).
    // Any other scheme, or a link with spaces or control characters, is refused with a log line.
    bool openUrl(const std::string& url);
    void setClipboardText(const std::string& text);
    std::string clipboardText() const;

    const std::vector<Record>& requests() const { return requests_; }

private:
    bool headless_;
    std::optional<std::string> languageOverride_;
    std::vector<Record> requests_;
    std::string clipboardFallback_; // used when no video subsystem runs
};

// "zh_CN.UTF-8", "zh-Hans", "en_US" -> "zh", "zh", "en"; empty for "C", "POSIX" or nothing.
std::string languageCodeFromLocale(std::string_view locale);
// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;
// The game's language, "zh" for any Chinese locale and "en" for everything else. The first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, as for any program's messages
// ("C" and "POSIX" mean English); with none of them set, the desktop's preferred locales do.
std::string chooseLanguage(const EnvironmentLookup& environment,
                           const std::function<std::vector<std::string>()>& preferredLocales);
// Whether the link has one of the schemes openUrl accepts and nothing that could be misread.
bool isOpenableUrl(std::string_view url);

} // namespace engine
