/*
 * Passes reminder requests to the installed host; the permission request does nothing unless that
 * host overrides it.
 */
#include "game/services/bridge/__Notification.h"

#include "game/services/bridge/Host.h"

void __Notification::localNotification(const std::string& text, int seconds, const std::string&) {
    Host::current().scheduleReminder(text, seconds);
}

void __Notification::registerUserNotificationSettings() {
    Host::current().askReminderPermission();
}
