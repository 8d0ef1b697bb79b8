package com.framework.common;

/** Device reminders. */
public final class NotificationUtil {
    private NotificationUtil() {}

    public static void localNotification(String text, int seconds) {
        HostCalls.record("NotificationUtil.localNotification", text, seconds);
    }
}
