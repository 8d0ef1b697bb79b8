/*
 * Asks the installed host on each call and keeps no copy.
 */
#include "game/services/bridge/PackageUtil.h"

#include "game/services/bridge/Host.h"

std::string PackageUtil::version() {
    return Host::current().versionName();
}

std::string PackageUtil::packageName() {
    return Host::current().packageName();
}
