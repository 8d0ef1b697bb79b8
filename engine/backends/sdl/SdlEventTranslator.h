#pragma once

#include <SDL.h>
#include <functional>

namespace engine {

class Application;
class Director;
class FocusRing;
class Renderer;

// Turns SDL events into the engine's: the left mouse button and fingers become touches, Escape,
// Backspace and the Android back key become the Back key (while a text field has the focus, typed
// text goes to it and Backspace and Enter edit it), and a window that is minimised or loses
// focus puts the app in the background until it is restored or focused again (touches cancelled,
// didEnterBackground, the director paused; then the director resumed, willEnterForeground).
//
// With a focus ring the keyboard plays too: the arrow keys, Tab and Shift+Tab move the focus,
// Enter and Space press it, and the mouse's position hovers. F11 and Alt+Enter ask for full screen
// to be switched; M mutes or unmutes every sound.
class SdlEventTranslator {
public:
    SdlEventTranslator(Director& director, Renderer& renderer, Application* application,
                       FocusRing* focus = nullptr, std::function<void()> toggleFullscreen = {})
        : director_(director), renderer_(renderer), application_(application), focus_(focus),
          toggleFullscreen_(std::move(toggleFullscreen)) {}

    // Handles one event; returns false when the app should quit.
    bool handle(const SDL_Event& event, SDL_Window* window);
    bool inBackground() const { return background_; }

private:
    // Window coordinates (points) to design coordinates.
    SDL_FPoint toDesign(SDL_Window* window, int x, int y) const;
    void enterBackground();
    void enterForeground();
    // The desktop's own keys; false when the key is not one of them.
    bool handleDesktopKey(const SDL_KeyboardEvent& key);

    Director& director_;
    Renderer& renderer_;
    Application* application_;
    FocusRing* focus_;
    std::function<void()> toggleFullscreen_;
    bool mouseDown_ = false;
    bool editingKeyDown_ = false;
    bool background_ = false;
};

} // namespace engine
