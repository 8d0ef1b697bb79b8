package com.framework.common;

/** What the app knows of its installed package. */
public final class PackageUtil {
    public static volatile String versionName = "1.4.2";
    public static volatile String packageName = "com.sixfold.game";

    private PackageUtil() {}

    public static String versionName() {
        HostCalls.record("PackageUtil.versionName");
        return versionName;
    }

    public static String packageName() {
        HostCalls.record("PackageUtil.packageName");
        return packageName;
    }
}
