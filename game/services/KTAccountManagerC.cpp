/*
 * Answers the account questions from the nickname in CommunityService: a non-empty name counts as
 * logged in.
 */
#include "game/services/KTAccountManagerC.h"

#include "game/services/CommunityService.h"

bool KTAccountManagerC::isLoggedIn() {
    return !CommunityService::instance().nickname().empty();
}

std::string KTAccountManagerC::nickname() {
    return CommunityService::instance().nickname();
}

void KTAccountManagerC::showLoginView(bool, KTLoginCallback callback) {
    if (callback) {
        CommunityService& service = CommunityService::instance();
        // The name is captured now, so a rename before the posted call runs is not seen.
        service.post(
            [callback = std::move(callback), name = service.nickname()] { callback(!name.empty(), name); });
    }
}
