/*
 * Routes each SDL event to the director's touch, key and text input, the focus ring or the
 * application. Mouse and finger positions become design coordinates first. A key press goes to an
 * active text field or, with none active, to the desktop shortcuts, and what neither takes may
 * become Back or Menu. Flags carry state between events: mouseDown_ pairs a press with its
 * release, editingKeyDown_ ties a release to an earlier edit, and background_ lets several window
 * events report one change of state while the application hears of it once.
 */
#include "engine/backends/sdl/SdlEventTranslator.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/FocusRing.h"

namespace engine {

namespace {

// The mouse is touch 0; fingers get ids from 1 on.
constexpr int kMouseTouchId = 0;

// Backspace is an editing key as well, so the order of the tests in handle() decides which meaning
// wins.
bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE;
}

// While a text field has the focus these edit its text instead.
bool isEditingKey(SDL_Keycode key) {
    return key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

} // namespace

// Mouse events come in window points while the renderer works in output pixels, so the position is
// scaled by the ratio of the two heights, used for both axes. A window 800 points high with 1600
// pixels of output gives 2, and (100, 50) becomes (200, 100). Without a window, a renderer or a
// usable height the ratio stays 1.
SDL_FPoint SdlEventTranslator::toDesign(SDL_Window* window, int x, int y) const {
    float pixelsPerPoint = 1.0f;
    if (window != nullptr) {
        int windowWidth = 0;
        int windowHeight = 0;
        int pixelWidth = 0;
        int pixelHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        if (SDL_Renderer* sdl = SDL_GetRenderer(window)) {
            SDL_GetRendererOutputSize(sdl, &pixelWidth, &pixelHeight);
        }
        if (windowHeight > 0 && pixelHeight > 0) {
            pixelsPerPoint = static_cast<float>(pixelHeight) / static_cast<float>(windowHeight);
        }
    }
    return renderer_.outputToDesign(static_cast<float>(x) * pixelsPerPoint,
                                    static_cast<float>(y) * pixelsPerPoint);
}

bool SdlEventTranslator::handle(const SDL_Event& event, SDL_Window* window) {
    TouchDispatcher& touches = director_.touches();
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a finger as a mouse with the id SDL_TOUCH_MOUSEID; skipping those
        // keeps one finger from starting two touches.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
            !mouseDown_) {
            mouseDown_ = true;
            const SDL_FPoint point = toDesign(window, event.button.x, event.button.y);
            touches.touchBegan(kMouseTouchId, Vec2{point.x, point.y});
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            const SDL_FPoint point = toDesign(window, event.motion.x, event.motion.y);
            // A move counts as a touch only during a press, but the hover below follows the
            // pointer either way.
            if (mouseDown_) {
                touches.touchMoved(kMouseTouchId, Vec2{point.x, point.y});
            }
            if (focus_ != nullptr) {
                focus_->pointerMoved(Vec2{point.x, point.y});
            }
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // mouseDown_ is already false if the app went to the background during the press, so a
        // touch that was cancelled there is not ended a second time.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
            mouseDown_ = false;
            const SDL_FPoint point = toDesign(window, event.button.x, event.button.y);
            touches.touchEnded(kMouseTouchId, Vec2{point.x, point.y});
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The modulo makes the 64-bit finger id fit an int, and adding 1 keeps finger 0 apart from
        // the mouse's touch 0: finger 1000003 becomes touch 4.
        const auto id = static_cast<int>(event.tfinger.fingerId % 1000000) + 1;
        const SDL_FPoint point =
            renderer_.outputToDesign(event.tfinger.x * renderer_.visibleWidth() * renderer_.scale(),
                                     event.tfinger.y * renderer_.visibleHeight() * renderer_.scale());
        const Vec2 location{point.x, point.y};
        if (event.type == SDL_FINGERDOWN) {
            touches.touchBegan(id, location);
        } else if (event.type == SDL_FINGERMOTION) {
            touches.touchMoved(id, location);
        } else {
            touches.touchEnded(id, location);
        }
        break;
    }
    case SDL_TEXTINPUT:
        director_.textInput().insertText(event.text.text);
        break;
    case SDL_KEYDOWN:
        // Key repeat is not filtered here, so holding Backspace goes on deleting. Escape is no
        // editing key and still reaches the Back branch while text is typed.
        if (director_.textInput().isActive() && isEditingKey(event.key.keysym.sym)) {
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                director_.textInput().deleteBackward();
            } else {
                director_.textInput().submit();
            }
            editingKeyDown_ = true;
        } else if (!director_.textInput().isActive() && handleDesktopKey(event.key)) {
            // The desktop's own keys (full screen, mute, the focus) while no text is typed.
        } else if (event.key.repeat == 0) {
            if (isBackKey(event.key.keysym.sym)) {
                director_.keys().keyPressed(KeyCode::Back);
            } else if (event.key.keysym.sym == SDLK_MENU) {
                director_.keys().keyPressed(KeyCode::Menu);
            }
        }
        break;
    case SDL_KEYUP:
        // The flag is needed because submitting may already have taken the focus from the field by
        // the time the key comes up; asking isActive() here could then turn the release into a
        // Back key.
        if (editingKeyDown_ && isEditingKey(event.key.keysym.sym)) {
            // The release of a key that edited text is no Back key.
            editingKeyDown_ = false;
        } else if (isBackKey(event.key.keysym.sym)) {
            director_.keys().keyReleased(KeyCode::Back);
        } else if (event.key.keysym.sym == SDLK_MENU) {
            director_.keys().keyReleased(KeyCode::Menu);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (focus_ != nullptr) {
                focus_->pointerLeft();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground();
            break;
        // The frame size is the renderer's output in pixels, not the window's size in points,
        // which differs on high-DPI displays. A zero size leaves the last frame size in place.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (window != nullptr) {
                int width = 0;
                int height = 0;
                if (SDL_Renderer* sdl = SDL_GetRenderer(window); sdl != nullptr) {
                    SDL_GetRendererOutputSize(sdl, &width, &height);
                }
                if (width > 0 && height > 0) {
                    director_.setFrameSize(Size{static_cast<float>(width), static_cast<float>(height)});
                }
            }
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    default:
        break;
    }
    return true;
}

// Returning true consumes the key, so handle() does not go on to test it for Back or Menu.
bool SdlEventTranslator::handleDesktopKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    // Repeats are consumed but do not switch again, so holding the key does not flicker between
    // the two modes.
    if (code == SDLK_F11 || (alt && enter)) {
        if (key.repeat == 0 && toggleFullscreen_) {
            toggleFullscreen_();
        }
        return true;
    }
    // Shift is not among the excluded modifiers, so Shift+M mutes as well, while Ctrl+M, Alt+M and
    // GUI+M pass on.
    if (code == SDLK_m && (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
        if (key.repeat == 0) {
            AudioEngine& sound = audio();
            sound.setMuted(!sound.isMuted());
        }
        return true;
    }
    // Full screen and mute are handled above, so they work without a focus ring and in the
    // background; the focus keys below need both a ring and the foreground.
    if (focus_ == nullptr || background_) {
        return false;
    }
    switch (code) {
    case SDLK_UP:
        focus_->move(FocusRing::Direction::Up);
        return true;
    case SDLK_DOWN:
        focus_->move(FocusRing::Direction::Down);
        return true;
    case SDLK_LEFT:
        focus_->move(FocusRing::Direction::Left);
        return true;
    case SDLK_RIGHT:
        focus_->move(FocusRing::Direction::Right);
        return true;
    case SDLK_TAB:
        if ((key.keysym.mod & KMOD_SHIFT) != 0) {
            focus_->previous();
        } else {
            focus_->next();
        }
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        // A held key presses once.
        if (key.repeat == 0 && !mouseDown_) {
            focus_->activate();
        }
        return true;
    default:
        return false;
    }
}

// Minimising may bring both a focus loss and a minimised event; the second finds background_ set
// and does nothing. Touches are cancelled before the application is told and the director pauses
// last, so the application's handler runs before the pause.
void SdlEventTranslator::enterBackground() {
    if (background_) {
        return;
    }
    background_ = true;
    mouseDown_ = false;
    director_.touches().cancelAll();
    if (application_ != nullptr) {
        application_->didEnterBackground();
    }
    director_.pause();
}

// Mirrors enterBackground() in reverse: the director is running again before the application hears
// of its return.
void SdlEventTranslator::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    director_.resume();
    if (application_ != nullptr) {
        application_->willEnterForeground();
    }
}

} // namespace engine
