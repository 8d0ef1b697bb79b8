#pragma once

// Starts the process-wide services once and tells them when the app leaves and comes back.
class __Framework {
public:
    static __Framework* getInstance();

    // Creates the managers in their order (leaderboards, sound, texts, texture preloading, ads),
    // registers the community callbacks, and starts analytics with the channel's name.
    void init();
    // Analytics are told, all sound pauses, Notifications::kEnteredBackground is posted.
    void applicationDidEnterBackground();
    // Analytics are told and all sound resumes.
    void applicationWillEnterForeground();

private:
    __Framework() = default;
};
