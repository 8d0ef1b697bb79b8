#pragma once

// The two sprite-frame atlases every screen after the logo draws from. Their pages are decoded in
// the background while the logo shows (it needs neither), so the first frame does not wait for
// them; the frames are registered in this order on the main thread as each page arrives.
class StartupAtlases {
public:
    static constexpr const char* kFirst = "res/animation/animation.plist";
    static constexpr const char* kSecond = "res/animation/animation2.plist";

    // Asks for both pages; without a graphics context nothing is drawn and they count as loaded.
    static void load();
    // True once both atlases' frames are registered (or could not be: the failure is logged).
    static bool isLoaded();
};
