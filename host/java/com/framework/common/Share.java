package com.framework.common;

/** Sharing, the clipboard and the messaging app. */
public final class Share {
    private Share() {}

    /** Shares the picture `image` (a name in the game's writable directory); success is reported from the share's own thread. */
    public static void wechatImage(String title, String text, String link, String image) {
        HostCalls.record("Share.wechatImage", title, text, link, image);
        HostCalls.later("share", 10, Share::nativeShareSuccessNotification);
    }

    public static void copyMgr(String text) {
        HostCalls.record("Share.copyMgr", text);
    }

    /** Whether the messaging app could be opened: here it always can. */
    public static boolean openWechat() {
        HostCalls.record("Share.openWechat");
        return true;
    }

    public static native void nativeShareSuccessNotification();

    public static native String nativeGetWritablePath();
}
