/*
 * Answers the game's platform calls without any effect outside the object. Actions add a line to
 * `calls` in the order they arrive, so a test can compare a whole sequence; the version and
 * package queries leave no line.
 */
#pragma once

#include "game/services/bridge/Host.h"

#include <string>
#include <vector>

// A host that writes down every call the game makes, one line each, and keeps every share whole.
class RecordingHost final : public Host {
public:
    // Keeps the fields apart, since a title or text that contains "|" would blur the joined line
    // in `calls`.
    struct Share {
        std::string title;
        std::string text;
        std::string link;
        std::string imagePath;
    };

    void shareImage(const std::string& title, const std::string& text, const std::string& link,
                    const std::string& imagePath) override {
        calls.push_back("share " + title + "|" + text + "|" + link + "|" + imagePath);
        shares.push_back({title, text, link, imagePath});
    }
    void copyToClipboard(const std::string& text) override { calls.push_back("copy " + text); }
    bool openMessagingApp() override {
        calls.push_back("messaging");
        return messagingInstalled;
    }
    void askReminderPermission() override { calls.push_back("reminder permission"); }
    void scheduleReminder(const std::string& text, int seconds) override {
        // The seconds come before the text, unlike in the arguments: ("Play", 60) becomes
        // "reminder 60 Play".
        calls.push_back("reminder " + std::to_string(seconds) + " " + text);
    }
    void openUrl(const std::string& link) override { calls.push_back("url " + link); }
    std::string versionName() override { return version; }
    std::string packageName() override { return "com.example.sixfold"; }
    void requestExit() override { calls.push_back("exit"); }

    std::vector<std::string> calls;
    std::vector<Share> shares;
    std::string version = "1.0";
    // The answer of openMessagingApp, which records the call either way.
    bool messagingInstalled = true;
};
