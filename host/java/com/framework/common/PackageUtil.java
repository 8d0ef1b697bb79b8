package com.framework.common;

/** What the app knows of its installed package. */
public final class PackageUtil {
    private static final String VERSION_NAME = "1.4.2";
    private static final String PACKAGE_NAME = "com.sixfold.game";

    private PackageUtil() {}

    public static String versionName() {
        HostCalls.record("PackageUtil.versionName");
        return VERSION_NAME;
    }

    public static String packageName() {
        HostCalls.record("PackageUtil.packageName");
        return PACKAGE_NAME;
    }
}
