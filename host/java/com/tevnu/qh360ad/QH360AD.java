package com.tevnu.qh360ad;

/** An interstitial network: it reports a closed interstitial to the game. */
public final class QH360AD {
    private QH360AD() {}

    public static native void nativeOnADClosed();
}
