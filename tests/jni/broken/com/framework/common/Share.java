package com.framework.common;

/** A Share whose methods throw or have other signatures than the game calls. */
public final class Share {
    private Share() {}

    public static void wechatImage(String title, String text, String link, String image) {
        throw new IllegalStateException("分享失败");
    }

    public static void copyMgr(int text) {}

    public static boolean openWechat() {
        throw new UnsupportedOperationException("no messaging app");
    }

    public static native void nativeShareSuccessNotification();

    public static native String nativeGetWritablePath();
}
