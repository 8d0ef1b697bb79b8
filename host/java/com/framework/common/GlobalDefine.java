package com.framework.common;

import java.util.HashMap;

/** The configuration the app's SDKs start with, handed over by the game. */
public final class GlobalDefine {
    private GlobalDefine() {}

    public static native HashMap<String, String> nativeGetConfig();
}
