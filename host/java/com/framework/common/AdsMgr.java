package com.framework.common;

/**
 * The ad networks, by name. Every network has an interstitial and a video ready; a video "plays"
 * on the ad network's own thread and reports its end from there, as a real ad SDK does.
 */
public final class AdsMgr {
    /** How long a pretend video lasts. */
    private static final long VIDEO_MILLIS = 20;

    private AdsMgr() {}

    public static void showBanner(boolean flag, String network) {
        HostCalls.record("AdsMgr.showBanner", flag, network);
    }

    public static void hideBanner(String network) {
        HostCalls.record("AdsMgr.hideBanner", network);
    }

    public static boolean interstitialReady(String network) {
        HostCalls.record("AdsMgr.interstitialReady", network);
        return true;
    }

    public static void showInterstitial(String network) {
        HostCalls.record("AdsMgr.showInterstitial", network);
    }

    public static boolean isVideoReady(String network) {
        HostCalls.record("AdsMgr.isVideoReady", network);
        return true;
    }

    public static void showVideo(String network) {
        HostCalls.record("AdsMgr.showVideo", network);
        HostCalls.later("video-" + network, VIDEO_MILLIS, AdsMgr::nativeOnVideoClosed);
    }

    public static native void nativeOnVideoClosed();
}
