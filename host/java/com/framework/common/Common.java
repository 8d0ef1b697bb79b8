package com.framework.common;

/** Links opened outside the app. */
public final class Common {
    private Common() {}

    public static void openUrl(String link) {
        HostCalls.record("Common.openUrl", link);
    }
}
