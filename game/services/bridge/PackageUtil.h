#pragma once

#include <string>

// What the host knows of the installed package.
class PackageUtil {
public:
    // The version name; empty when the host cannot tell.
    static std::string version();
    // The package name, used to build store links.
    static std::string packageName();
};
