package com.framework.common;

/** The activity's side of leaving: the game ends its analytics session and its main loop. */
public final class AppActivity {
    private AppActivity() {}

    /** What the activity does when it finishes: tells the game from the activity's thread. */
    public static void finish() {
        HostCalls.record("AppActivity.finish");
        nativeExit();
    }

    public static native void nativeExit();
}
