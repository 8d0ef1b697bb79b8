#pragma once

#include <string>

// Device reminders.
class __Notification {
public:
    // Shows `text` `seconds` from now; the host does not take an identifier, so `id` goes nowhere.
    static void localNotification(const std::string& text, int seconds, const std::string& id);
    // Asks for leave to show reminders, once the player sees the main menu.
    static void registerUserNotificationSettings();
};
