/*
 * Checks a text field's editing from focus to release: which input it accepts, which events it
 * sends and in what order, and where it puts a text too long for it. Tests add a field to the
 * running scene, give it the focus by a tap or directly, then type through the driver. The
 * callback set on each field logs events as "name:Event", so one list shows the order across
 * several fields.
 */
#include "engine/ui/TextField.h"

#include "engine/events/TextInput.h"
#include "tests/layout/LayoutFixture.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using Event = engine::ui::TextField::Event;

class TextFieldTest : public layouttest::LayoutTest {
protected:
    engine::ui::TextField* addField(const std::string& name, engine::Vec2 position) {
        auto field = engine::ui::TextField::create({300.0f, 60.0f}, "", 24.0f);
        field->setName(name);
        field->setPosition(position);
        field->setEventCallback([this](engine::ui::TextField& sender, Event event) {
            // Indexed by the event's numeric value, so the names have to follow the order of the
            // enumerators.
            static const char* const kNames[] = {"Attached", "Changed", "Submitted", "Detached"};
            events.push_back(sender.getName() + ":" + kNames[static_cast<int>(event)]);
        });
        // The scene keeps the field alive; this pointer must not be used once the field is
        // removed.
        engine::ui::TextField* raw = field.get();
        scene->addChild(field);
        driver.step();
        return raw;
    }

    std::vector<std::string> events;
};

TEST_F(TextFieldTest, TypingReachesTheFieldOnlyWhileItHasTheFocus) {
    engine::ui::TextField* field = addField("name", {100.0f, 500.0f});
    field->setPlaceholder("Your name");
    EXPECT_FALSE(driver.typeText("x")) << "nothing has the focus yet";
    // While the text is empty, the driver reads the placeholder as what the field shows.
    EXPECT_EQ(driver.textOf("name"), "Your name");

    ASSERT_TRUE(driver.tap("name"));
    EXPECT_TRUE(field->isAttached());
    EXPECT_TRUE(driver.typeText("Mei "));
    EXPECT_TRUE(driver.typeText("六六"));
    EXPECT_EQ(field->getString(), "Mei 六六");
    // Counts characters, not bytes: four for "Mei " and two for the Chinese ones, which take three
    // bytes each.
    EXPECT_EQ(field->length(), 6u);
    EXPECT_TRUE(driver.pressBackspace());
    EXPECT_EQ(field->getString(), "Mei 六") << "Backspace takes one whole character";
    EXPECT_TRUE(driver.pressEnter());
    EXPECT_FALSE(field->isAttached());
    EXPECT_FALSE(driver.typeText("y"));
    EXPECT_EQ(field->getString(), "Mei 六");
    // Two typed pieces and one Backspace make three changes. Text typed without the focus logs
    // nothing, and Enter submits before it detaches.
    EXPECT_THAT(events, ElementsAre("name:Attached", "name:Changed", "name:Changed", "name:Changed",
                                    "name:Submitted", "name:Detached"));
}

TEST_F(TextFieldTest, TakesOnlyPrintableWellFormedTextUpToItsLength) {
    struct Case {
        const char* what;
        std::string typed;
        // 0 means no limit.
        size_t maxLength;
        std::string kept;
    };
    // Literals are split after some hex escapes because the escape would otherwise take the
    // following B as another hex digit. Bad bytes are dropped while the good characters around
    // them stay, so "A", a stray 80 and "B" give "AB".
    const Case cases[] = {
        {"plain", "Ana", 0, "Ana"},
        {"line breaks and tabs", "A\nB\tC\r", 0, "ABC"},
        {"delete character", std::string("A\x7f") + "B", 0, "AB"},
        {"a stray continuation byte",
         "A\x80"
         "B",
         0, "AB"},
        {"a cut-off character", "A\xe5\x85", 0, "A"},
        {"an overlong slash", "A\xc0\xaf", 0, "A"},
        {"a surrogate", "A\xed\xa0\x80", 0, "A"},
        {"longest length in characters", "六六方块游戏", 4, "六六方块"},
        {"at the length already", "ABCDE", 5, "ABCDE"},
    };
    for (const Case& c : cases) {
        events.clear();
        engine::ui::TextField* field = addField(c.what, {100.0f, 500.0f});
        field->setMaxLength(c.maxLength);
        field->attachWithIME();
        driver.typeText(c.typed);
        EXPECT_EQ(field->getString(), c.kept) << c.what;
        // Cases share one position, so each field goes before the next is added.
        field->removeFromParent();
        driver.step();
    }
}

TEST_F(TextFieldTest, EditingEndsOnATapElsewhereOnAnotherFieldAndWhenTheFieldGoes) {
    engine::ui::TextField* first = addField("first", {100.0f, 700.0f});
    engine::ui::TextField* second = addField("second", {100.0f, 300.0f});
    ASSERT_TRUE(driver.tap("first"));
    // The first field must let go before the second takes the focus, as the event list below
    // shows.
    ASSERT_TRUE(driver.tap("second"));
    EXPECT_FALSE(first->isAttached());
    EXPECT_TRUE(second->isAttached());
    driver.tapAt({600.0f, 1000.0f});
    EXPECT_FALSE(second->isAttached()) << "a tap away from the field";
    EXPECT_THAT(events,
                ElementsAre("first:Attached", "first:Detached", "second:Attached", "second:Detached"));

    second->attachWithIME();
    // Removed while it is being edited. The pointer may be dead afterwards, so the checks ask the
    // driver and not the field.
    second->removeFromParent();
    driver.step();
    EXPECT_FALSE(driver.director().textInput().isActive());
    EXPECT_FALSE(driver.typeText("x"));
}

TEST_F(TextFieldTest, ALongTextKeepsItsEndInSight) {
    engine::ui::TextField* field = addField("name", {100.0f, 500.0f});
    field->setString(std::string(60, 'W'));
    const engine::Node* label = nullptr;
    // Finds the label by its type, since the field has no accessor used here for it.
    for (const auto& child : field->getChildren()) {
        if (dynamic_cast<const engine::TextSource*>(child.get()) != nullptr) {
            label = child.get();
        }
    }
    ASSERT_NE(label, nullptr);
    const float right = label->getPositionX() + label->getContentSize().width;
    // The start of the text is pushed out past the field's left edge.
    EXPECT_LT(label->getPositionX(), 0.0f);
    EXPECT_LE(right, field->getContentSize().width - engine::ui::TextField::kPadding);
    // Together with the check above, this pins the text's end between one and two paddings from
    // the right edge, so it is neither cut off nor scrolled too far.
    EXPECT_GT(right, field->getContentSize().width - 2.0f * engine::ui::TextField::kPadding);
}

} // namespace
