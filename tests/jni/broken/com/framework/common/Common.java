package com.framework.common;

/** A Common whose link opener throws. */
public final class Common {
    private Common() {}

    public static void openUrl(String link) {
        throw new SecurityException("links are refused");
    }
}
