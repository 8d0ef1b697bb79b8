#pragma once

#include <functional>
#include <string_view>

namespace engine {

// What takes typed text while it has the focus (a text field).
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    // UTF-8 text as typed or composed by an input method.
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    // Enter.
    virtual void submit() = 0;
    // Another receiver took the focus, or it was given up.
    virtual void focusLost() = 0;
};

// Typed text goes to at most one receiver, the one with the focus. Backends hand in what the
// keyboard gives; while a receiver has the focus they send Backspace and Enter here instead of
// treating them as keys, and they switch the system's text input on and off as the focus observer
// tells them.
class TextInput {
public:
    using FocusObserver = std::function<void(bool active)>;

    void setFocusObserver(FocusObserver observer) { observer_ = std::move(observer); }

    // The previous receiver, if another, hears focusLost first.
    void focus(TextInputReceiver* receiver);
    // Gives the focus up when `receiver` has it.
    void unfocus(TextInputReceiver* receiver);
    TextInputReceiver* focused() const { return focused_; }
    bool isActive() const { return focused_ != nullptr; }

    // Each is false, and does nothing, when no receiver has the focus.
    bool insertText(std::string_view text);
    bool deleteBackward();
    bool submit();

private:
    void tell(bool active);

    TextInputReceiver* focused_ = nullptr;
    FocusObserver observer_;
};

} // namespace engine
