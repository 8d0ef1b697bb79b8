/*
 * Keeps one line of UTF-8 text and mirrors it into a child label and caret. Typed text comes in
 * through insertText() and deleteBackward(), is filtered by append(), and is laid out by refresh()
 * before the event callback hears of it. Editing starts in attachWithIME(), which asks the
 * director's text input for the focus, and ends in focusLost(), where the attached state is
 * cleared. Until build() has made the label, refresh() does nothing, so create() and
 * createCloneInstance() both call build() right after construction.
 */
#include "engine/ui/TextField.h"

#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::ui {
namespace {

constexpr float kCaretWidth = 3.0f;
constexpr const char* kBlinkKey = "caretBlink";

// The length in bytes of the UTF-8 character starting at `text[at]`, or 0 when the bytes there are
// not one well-formed character (overlong forms and surrogates included).
size_t characterLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) {
        return static_cast<unsigned char>(text[at + i]);
    };
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a character cut off by the end of the text
    // gives 0 instead of a read past it.
    if (at + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. C0 80 decodes to 0, which
    // is below 0x80, so it is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool isControl(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    return character.size() == 1 && (lead < 0x20 || lead == 0x7F);
}

size_t countCharacters(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = characterLength(text, at);
        // A malformed byte counts as one character, which also keeps the loop moving.
        at += length == 0 ? 1 : length;
        ++count;
    }
    return count;
}

} // namespace

std::shared_ptr<TextField> TextField::create(Size size, const std::string& fontFile, float fontSize) {
    auto field = createNode<TextField>();
    field->build(fontFile, fontSize);
    field->setContentSize(size);
    return field;
}

TextField::TextField() {
    setClippingEnabled(true);
    setTouchEnabled(true);
    addClickEventListener([this](Widget*) { attachWithIME(); });
}

TextField::~TextField() {
    // A field can be destroyed when no director is left, so this uses current() with a null check
    // rather than instance().
    if (Director* director = Director::current()) {
        director->textInput().unfocus(this);
    }
}

void TextField::build(const std::string& fontFile, float fontSize) {
    auto label = Text::create("", fontFile, fontSize);
    label->setAnchorPoint({0.0f, 0.5f});
    // The child list owns the label and the caret; label_ and caret_ only point at them.
    label_ = label.get();
    addChild(label);
    auto caret = Panel::create(Size{kCaretWidth, fontSize * 1.1f});
    caret->setAnchorPoint({0.0f, 0.5f});
    caret->setVisible(false);
    caret_ = caret.get();
    addChild(caret);

    // A touch that begins anywhere else ends the editing.
    auto outside = TouchListener::create();
    // With the listener's own hit test off, it also hears touches that land outside the field. It
    // returns false in every case, so the touch stays free for the widget it landed on.
    outside->setHitTestEnabled(false);
    outside->onTouchBegan = [this](const Touch& touch) {
        if (attached_ && !hitTestTouch(touch.location)) {
            detachWithIME();
        }
        return false;
    };
    Director::instance().touches().addListener(outside, this);
    refresh();
}

void TextField::setString(const std::string& text) {
    // Clearing first makes the length limit count from zero. The text passes the same filter as
    // typing, but no Changed event is reported.
    text_.clear();
    append(text);
    refresh();
}

std::string TextField::text() const {
    return text_.empty() ? placeholder_ : text_;
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextField::setTextColor(Color4B color) {
    textColor_ = color;
    refresh();
}

void TextField::setPlaceholderColor(Color4B color) {
    placeholderColor_ = color;
    refresh();
}

size_t TextField::length() const {
    return countCharacters(text_);
}

void TextField::attachWithIME() {
    if (attached_) {
        return;
    }
    attached_ = true;
    Director::instance().textInput().focus(this);
    if (caret_ != nullptr) {
        caret_->setVisible(true);
    }
    // The caret starts visible and flips on every tick; focusLost() stops the timer by the same
    // key.
    schedule(
        [this](float) {
            if (caret_ != nullptr) {
                caret_->setVisible(!caret_->isVisible());
            }
        },
        kCaretBlinkSeconds, kBlinkKey);
    report(Event::Attached);
}

void TextField::detachWithIME() {
    // attached_ is left alone here: focusLost() clears it and reports Detached.
    if (attached_) {
        Director::instance().textInput().unfocus(this);
    }
}

void TextField::focusLost() {
    // A repeated call stops here, so one editing session reports Detached once.
    if (!attached_) {
        return;
    }
    attached_ = false;
    unschedule(kBlinkKey);
    if (caret_ != nullptr) {
        caret_->setVisible(false);
    }
    report(Event::Detached);
}

void TextField::insertText(std::string_view text) {
    if (append(text)) {
        refresh();
        report(Event::Changed);
    }
}

bool TextField::append(std::string_view text) {
    size_t count = length();
    bool changed = false;
    for (size_t at = 0; at < text.size();) {
        const size_t size = characterLength(text, at);
        if (size == 0) {
            ++at;
            continue;
        }
        const std::string_view character = text.substr(at, size);
        at += size;
        // Skipped characters do not end the loop. With a limit of 5 and 4 characters held, "ab"
        // adds the a and drops the b.
        if (isControl(character) || (maxLength_ > 0 && count >= maxLength_)) {
            continue;
        }
        text_.append(character);
        ++count;
        changed = true;
    }
    return changed;
}

void TextField::deleteBackward() {
    if (text_.empty()) {
        return;
    }
    // Steps back over continuation bytes to the lead byte, so a whole character goes: for E2 82 AC
    // all three bytes are erased. This relies on append() having stored only well-formed
    // characters.
    size_t at = text_.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) {
        --at;
    }
    text_.erase(at);
    refresh();
    report(Event::Changed);
}

void TextField::submit() {
    // Reported before the focus is given up, so the callback still finds the field attached, and
    // Submitted comes before Detached.
    report(Event::Submitted);
    detachWithIME();
}

void TextField::setContentSize(Size size) {
    Panel::setContentSize(size);
    refresh();
}

void TextField::cleanup() {
    detachWithIME();
    Panel::cleanup();
}

void TextField::refresh() {
    if (label_ == nullptr) {
        return;
    }
    const bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    const Size size = getContentSize();
    const float textWidth = empty ? 0.0f : label_->getContentSize().width;
    // The end of a long text stays in sight, next to the caret.
    const float room = size.width - 2.0f * kPadding - kCaretWidth;
    // In a field 200 wide the room is 200 - 28 - 3 = 169. A text 250 wide then starts at 14 + 169
    // - 250 = -67 and the caret stands at 184; a text that fits starts at the padding.
    const float x = textWidth > room ? kPadding + room - textWidth : kPadding;
    label_->setPosition(x, size.height * 0.5f);
    if (caret_ != nullptr) {
        caret_->setBackgroundColor(Color3B{textColor_.r, textColor_.g, textColor_.b});
        caret_->setPosition(x + textWidth + 1.0f, size.height * 0.5f);
    }
}

void TextField::report(Event event) {
    if (callback_) {
        callback_(*this, event);
    }
}

std::shared_ptr<Widget> TextField::createCloneInstance() const {
    auto field = createNode<TextField>();
    // The font is read back from the label, as the field keeps no copy of it; everything else
    // follows in copyProperties().
    field->build(label_ != nullptr ? label_->getFontName() : std::string(),
                 label_ != nullptr ? label_->getFontSize() : 20.0f);
    return field;
}

void TextField::copyProperties(const Widget& source) {
    Panel::copyProperties(source);
    const auto& field = static_cast<const TextField&>(source);
    placeholder_ = field.placeholder_;
    textColor_ = field.textColor_;
    placeholderColor_ = field.placeholderColor_;
    maxLength_ = field.maxLength_;
    // Copied directly rather than through append(), since the source has already filtered it. The
    // callback and the editing state stay behind.
    text_ = field.text_;
    refresh();
}

void TextField::cloneChildrenInto(Widget&) const {
    // The label and the caret are the field's own, made by the copy itself.
}

} // namespace engine::ui
