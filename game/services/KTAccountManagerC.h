#pragma once

#include "game/services/KTTypes.h"

#include <string>

// The player's community account. The desktop player is always logged in, under the nickname of
// the settings store (see CommunityService).
class KTAccountManagerC {
public:
    static bool isLoggedIn();
    static std::string nickname();
    // Logs in; the callback (optional) is posted with the nickname.
    static void showLoginView(bool closeable, KTLoginCallback callback);
};
