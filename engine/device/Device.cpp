/*
 * Answers the game's requests to the desktop through SDL and picks its language. Vibrations,
 * message boxes and accepted links are appended to one request list before anything is shown or
 * opened, so the list also holds requests that SDL then fails to carry out. The language comes
 * from the override, then the environment, then SDL's locales, and is reduced to "zh" or "en" on
 * each path.
 */
#include "engine/device/Device.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // Takes unsigned char because std::tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string gameLanguageOf(std::string_view locale) {
    return languageCodeFromLocale(locale) == "zh" ? "zh" : "en";
}

std::vector<std::string> sdlPreferredLocales() {
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null. The array is one allocation, so
        // a single SDL_free releases it after the strings are copied.
        for (const SDL_Locale* locale = locales; locale->language != nullptr; ++locale) {
            out.emplace_back(locale->language);
        }
        SDL_free(locales);
    }
    return out;
}

} // namespace

std::string languageCodeFromLocale(std::string_view locale) {
    // Cuts at the first separator, so "zh_CN.UTF-8" leaves "zh". Without a separator, end is npos
    // and the whole text is kept.
    const std::size_t end = locale.find_first_of("_-.@");
    const std::string code = lowerCase(locale.substr(0, end));
    if (code.empty() || code == "c" || code == "posix") {
        return {};
    }
    const bool letters =
        std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); });
    // Language codes have two or three letters; longer or mixed text counts as no language.
    return letters && code.size() <= 3 ? code : std::string{};
}

std::string chooseLanguage(const EnvironmentLookup& environment,
                           const std::function<std::vector<std::string>()>& preferredLocales) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(variable);
        // A set variable ends the search even when it names no language: LANG=C gives "en" without
        // asking for the preferred locales.
        if (value != nullptr && *value != '\0') {
            return gameLanguageOf(value);
        }
    }
    for (const std::string& locale : preferredLocales()) {
        // Unlike the variables above, an unusable locale is skipped here. The first usable one
        // decides, so "fr" before "zh" gives "en".
        if (!languageCodeFromLocale(locale).empty()) {
            return gameLanguageOf(locale);
        }
    }
    return "en";
}

bool isOpenableUrl(std::string_view url) {
    static constexpr std::array<std::string_view, 4> kSchemes{"http://", "https://", "mailto:", "market://"};
    const std::string lowered = lowerCase(url);
    const bool knownScheme = std::any_of(kSchemes.begin(), kSchemes.end(), [&](std::string_view scheme) {
        return lowered.size() > scheme.size() && lowered.starts_with(scheme);
    });
    // Bytes are compared as unsigned, so UTF-8 bytes above 0x7f pass; as negative chars they would
    // count as below the space.
    const bool plain =
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return knownScheme && plain;
}

Device::Device(bool headless, std::optional<std::string> languageOverride)
    : headless_(headless), languageOverride_(std::move(languageOverride)) {}

std::string Device::languageCode() const {
    if (languageOverride_ && !languageOverride_->empty()) {
        return gameLanguageOf(*languageOverride_);
    }
    return chooseLanguage([](const char* name) { return std::getenv(name); }, sdlPreferredLocales);
}

void Device::vibrate(float seconds) {
    debugLog("device: vibrate for %.2f s", static_cast<double>(seconds));
    requests_.push_back({Request::Vibrate, std::to_string(seconds)});
}

void Device::showMessageBox(const std::string& title, const std::string& message) {
    requests_.push_back({Request::MessageBox, title + "\n" + message});
    // Headless stops the test before SDL is called; otherwise the text is logged when SDL cannot
    // show the box.
    if (headless_ ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr) != 0) {
        debugLog("device: message box \"%s\": %s", title.c_str(), message.c_str());
    }
}

bool Device::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        warningLog("device: refusing to open the link \"%s\"", url.c_str());
        return false;
    }
    // Recorded after the check, so a refused link leaves no request.
    requests_.push_back({Request::OpenUrl, url});
    if (headless_) {
        debugLog("device: open %s", url.c_str());
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        warningLog("device: cannot open %s (%s)", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void Device::setClipboardText(const std::string& text) {
    // SDL's clipboard belongs to its video subsystem, so the text is kept here when that is not
    // running or refuses it.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(text.c_str()) != 0) {
        clipboardFallback_ = text;
    }
}

std::string Device::clipboardText() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return clipboardFallback_;
    }
    char* text = SDL_GetClipboardText();
    // SDL allocates the returned text, so it is copied before it is freed.
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
}

} // namespace engine
