/*
 * Hands links and the exit request to the currently installed host.
 */
#include "game/services/bridge/__Platform.h"

#include "game/services/bridge/Host.h"

void __Platform::openUrl(const std::string& link) {
    Host::current().openUrl(link);
}

void __Platform::exitApp() {
    Host::current().requestExit();
}
