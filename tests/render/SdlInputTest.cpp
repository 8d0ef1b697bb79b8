/*
 * Feeds hand-made SDL events to SdlEventTranslator and checks the touches, key releases, text
 * edits and lifecycle calls that result. The fixture runs a scene whose touch listener and key
 * handler append short strings to seen, while LifecycleRecorder and TypedText keep lists of their
 * own. Events go straight to handle, and the tests compare the lists in order, so a repeated or
 * misplaced call fails as surely as a lost one.
 */
#include "engine/backends/sdl/SdlEventTranslator.h"
#include "engine/core/Application.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct LifecycleRecorder : engine::Application {
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        director.runWithScene(scene);
        auto listener = engine::TouchListener::create();
        listener->setHitTestEnabled(false);
        listener->onTouchBegan = [this](const engine::Touch& touch) {
            seen.push_back("began " + describe(touch));
            return true;
        };
        listener->onTouchMoved = [this](const engine::Touch& touch) {
            seen.push_back("moved " + describe(touch));
        };
        listener->onTouchEnded = [this](const engine::Touch& touch) {
            seen.push_back("ended " + describe(touch));
        };
        // Recorded without id or place, so a test compares the bare word.
        listener->onTouchCancelled = [this](const engine::Touch&) {
            seen.push_back("cancelled");
        };
        director.touches().addListener(listener, scene.get());
        director.keys().addReleasedHandler([this](engine::KeyEvent& key) {
            seen.push_back(key.getKeyCode() == engine::KeyCode::Back ? "back" : "other key");
        });
    }
    static std::string describe(const engine::Touch& touch) {
        // The format is "id x,y". Coordinates are cut to whole numbers so that the strings compare
        // exactly.
        return std::to_string(touch.id) + " " + std::to_string(static_cast<int>(touch.location.x)) + "," +
               std::to_string(static_cast<int>(touch.location.y));
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union, so the member that belongs to the type is filled in. A motion
        // event keeps a zero button state: whether it is a drag has to follow from an earlier
        // press.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        return event;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode code) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        return event;
    }
    static SDL_Event window(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        return event;
    }

    engine::Director director;
    engine::Renderer renderer{nullptr}; // no output: the design size, one pixel per point
    LifecycleRecorder app;
    // Holds on to the director, the renderer and the app, so it is declared after them and
    // destroyed before them.
    engine::SdlEventTranslator events{director, renderer, &app};
    std::shared_ptr<engine::Scene> scene;
    std::vector<std::string> seen;
};

TEST_F(SdlInput, TheLeftMouseButtonIsATouchInDesignCoordinates) {
    renderer.beginFrame();
    // The first motion comes before the press and the last release after the touch has ended;
    // neither is recorded. With a design height of 1136, window y 1036 becomes 100, 1000 becomes
    // 136 and 936 becomes 200.
    for (const SDL_Event& event : {mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 100, 1036),
                                   mouse(SDL_MOUSEMOTION, 110, 1000), mouse(SDL_MOUSEBUTTONUP, 120, 936),
                                   mouse(SDL_MOUSEBUTTONUP, 1, 1)}) {
        // True also for the two events that lead to no touch; the last test shows false for
        // SDL_QUIT.
        EXPECT_TRUE(events.handle(event, nullptr));
    }
    // y is flipped: the window's top row is the design's top.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0 100,100", "moved 0 110,136", "ended 0 120,200"}));
}

TEST_F(SdlInput, EscapeBackspaceAndTheBackKeyAreBackOnRelease) {
    for (const SDL_Keycode code : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) {
        const std::size_t before = seen.size();
        events.handle(key(SDL_KEYDOWN, code), nullptr);
        EXPECT_EQ(seen.size(), before); // handled when released
        events.handle(key(SDL_KEYUP, code), nullptr);
    }
    // Four keys were released but three entries are expected: the letter does not even give "other
    // key".
    EXPECT_EQ(seen, (std::vector<std::string>{"back", "back", "back"}));
}

// What a text field hears.
struct TypedText : engine::TextInputReceiver {
    // The view is copied into a string, since the event's text need not outlive the call.
    void insertText(std::string_view text) override { heard.push_back("text " + std::string(text)); }
    void deleteBackward() override { heard.push_back("delete"); }
    void submit() override { heard.push_back("enter"); }
    void focusLost() override { heard.push_back("lost"); }
    std::vector<std::string> heard;
};

TEST_F(SdlInput, WhileAFieldHasTheFocusTypingBackspaceAndEnterEditItAndEscapeIsStillBack) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // SDL's text event holds a fixed array, so the copy is bounded. The text is four bytes of
    // UTF-8 and must arrive whole, in one insertText.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "六a");
    events.handle(typed, nullptr);
    EXPECT_TRUE(seen.empty()) << "no field: typed text goes nowhere";

    TypedText field;
    director.textInput().focus(&field);
    events.handle(typed, nullptr);
    // Each key is pressed and released, yet the field must hear it once.
    for (const SDL_Keycode code : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER}) {
        events.handle(key(SDL_KEYDOWN, code), nullptr);
        events.handle(key(SDL_KEYUP, code), nullptr);
    }
    EXPECT_EQ(field.heard, (std::vector<std::string>{"text 六a", "delete", "enter", "enter"}));
    EXPECT_TRUE(seen.empty()) << "Backspace edits the text instead of going back";
    events.handle(key(SDL_KEYDOWN, SDLK_ESCAPE), nullptr);
    events.handle(key(SDL_KEYUP, SDLK_ESCAPE), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"back"}));
    // The director outlives this local field, so it must let go of the pointer before the test
    // returns.
    director.textInput().unfocus(&field);
}

TEST_F(SdlInput, MinimisingOrLosingFocusIsTheBackgroundOnceUntilBack) {
    // Leaves a touch in progress, recorded as "began 0 10,1126", for the background to cancel.
    events.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10), nullptr);
    events.handle(window(SDL_WINDOWEVENT_FOCUS_LOST), nullptr);
    // The second of two signals for the same change: it must not add another "background", nor the
    // pair below a second "foreground".
    events.handle(window(SDL_WINDOWEVENT_MINIMIZED), nullptr);
    EXPECT_TRUE(events.inBackground());
    EXPECT_TRUE(director.isPaused());
    events.handle(window(SDL_WINDOWEVENT_RESTORED), nullptr);
    events.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED), nullptr);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(director.isPaused());
    // The touch in progress was cancelled, not left hanging.
    EXPECT_EQ(seen.back(), "cancelled");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(events.handle(quit, nullptr));
}

} // namespace
