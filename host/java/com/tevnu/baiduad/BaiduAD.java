package com.tevnu.baiduad;

/** An interstitial network: it reports a closed interstitial to the game. */
public final class BaiduAD {
    private BaiduAD() {}

    public static native void nativeOnADClosed();
}
