package com.framework.common;

/** A PackageUtil that throws for the version and has no package name. */
public final class PackageUtil {
    private PackageUtil() {}

    public static String versionName() {
        throw new IllegalStateException("no package");
    }
}
