#pragma once

#include <memory>
#include <string>

// Every call the game makes into the app side that hosts it (sharing, clipboard, the messaging app,
// links, device reminders, package information, ending the app). The advertising calls are
// AdsBridge's. The app installs its host; until then every call does nothing and answers the
// defaults (false, empty), as when the host's method cannot be found.
class Host {
public:
    virtual ~Host() = default;

    // Shares the picture `imagePath` (a file in the writable directory) with a title, a text and a
    // link; success comes back through the share-success entry point.
    virtual void shareImage(const std::string& title, const std::string& text, const std::string& link,
                            const std::string& imagePath) = 0;
    virtual void copyToClipboard(const std::string& text) = 0;
    // True when the messaging app could be opened.
    virtual bool openMessagingApp() = 0;
    // A device reminder showing `text` after `seconds`.
    virtual void scheduleReminder(const std::string& text, int seconds) = 0;
    // Asks the player's leave for device reminders, where the device wants it asked. The phone's app
    // and the desktop show reminders without asking, so by default there is nothing to do.
    virtual void askReminderPermission() {}
    // Opens the link outside the app.
    virtual void openUrl(const std::string& link) = 0;
    virtual std::string versionName() = 0;
    virtual std::string packageName() = 0;
    // The player asked to leave: the host closes the app (and calls the exit entry point).
    virtual void requestExit() = 0;

    // The installed host (the one that does nothing when none was installed).
    static Host& current();
    // Installs `host` (nullptr goes back to the one that does nothing).
    static void install(std::shared_ptr<Host> host);
};
