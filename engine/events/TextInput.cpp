/*
 * Routes typed text and editing commands to the one focused receiver and reports focus changes to
 * an observer. The receiver is held as a plain pointer, so it must give up the focus before it is
 * destroyed.
 */
#include "engine/events/TextInput.h"

namespace engine {

void TextInput::focus(TextInputReceiver* receiver) {
    if (receiver == focused_) {
        return;
    }
    TextInputReceiver* previous = focused_;
    // Switched before focusLost runs, so a receiver that calls unfocus on itself from there
    // changes nothing.
    focused_ = receiver;
    if (previous != nullptr) {
        previous->focusLost();
    }
    // Reads the field again because focusLost may have moved the focus; focusing null reports
    // false.
    tell(focused_ != nullptr);
}

void TextInput::unfocus(TextInputReceiver* receiver) {
    if (receiver == nullptr || receiver != focused_) {
        return;
    }
    focused_ = nullptr;
    receiver->focusLost();
    tell(false);
}

bool TextInput::insertText(std::string_view text) {
    if (focused_ == nullptr) {
        return false;
    }
    focused_->insertText(text);
    return true;
}

bool TextInput::deleteBackward() {
    if (focused_ == nullptr) {
        return false;
    }
    focused_->deleteBackward();
    return true;
}

bool TextInput::submit() {
    if (focused_ == nullptr) {
        return false;
    }
    focused_->submit();
    return true;
}

void TextInput::tell(bool active) {
    if (observer_) {
        observer_(active);
    }
}

} // namespace engine
