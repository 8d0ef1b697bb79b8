#pragma once

#include "engine/events/TextInput.h"
#include "engine/scene/TextSource.h"
#include "engine/ui/Panel.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {

class Text;

// A one-line text entry over its content size: a tap gives it the focus of the director's text
// input, typed text is added at the end and Backspace takes the last character away; Enter, a tap
// elsewhere or another field taking the focus ends the editing. A blinking caret shows while it
// has the focus, the placeholder while it is empty. Line breaks and other control characters are
// not taken, nor bytes that are not UTF-8, nor characters past the longest length. Text longer
// than the field scrolls so that its end stays in sight.
class TextField : public Panel, public TextSource, public TextInputReceiver {
public:
    enum class Event { Attached, Changed, Submitted, Detached };
    using EventCallback = std::function<void(TextField& field, Event event)>;

    static constexpr float kPadding = 14.0f;
    static constexpr float kCaretBlinkSeconds = 0.5f;

    static std::shared_ptr<TextField> create(Size size, const std::string& fontFile, float fontSize);
    TextField();
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // What the field shows for tests and the headless run: the text, or the placeholder when empty.
    std::string text() const override;
    void setPlaceholder(const std::string& placeholder);
    void setTextColor(Color4B color);
    void setPlaceholderColor(Color4B color);
    // In characters (code points); 0: no limit.
    void setMaxLength(size_t characters) { maxLength_ = characters; }
    size_t getMaxLength() const { return maxLength_; }
    // The number of characters (code points) of the text.
    size_t length() const;

    void setEventCallback(EventCallback callback) { callback_ = std::move(callback); }
    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }

    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void submit() override;
    void focusLost() override;

    void setContentSize(Size size) override;
    void cleanup() override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;
    void cloneChildrenInto(Widget& copy) const override;

private:
    void build(const std::string& fontFile, float fontSize);
    // Adds what may be taken of `text`; true when something was.
    bool append(std::string_view text);
    void refresh();
    void report(Event event);

    std::string text_;
    std::string placeholder_;
    Color4B textColor_{64, 60, 70, 255};
    Color4B placeholderColor_{170, 166, 176, 255};
    size_t maxLength_ = 0;
    bool attached_ = false;
    EventCallback callback_;
    Text* label_ = nullptr;
    Panel* caret_ = nullptr;
};

} // namespace engine::ui
