package com.tevnu.gdt;

/** An interstitial network: it reports a closed interstitial to the game. */
public final class GDT {
    private GDT() {}

    public static native void nativeOnADClosed();
}
