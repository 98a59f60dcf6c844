/*
 * Text fields are given the focus, typed into and relieved of it again, by touch and by direct
 * calls. One focused field at a time is known to the class, and the director holds the same field
 * as the sink for typed text, so both are checked when the focus comes or goes. Text passes
 * through three stages: a composition that is merely shown, committed text that is stored, and the
 * displayed form, which may be the placeholder or a mask.
 */
#include "UiFixture.h"

#include "engine/ui/TextField.h"

#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

using Type = TextField::EventType;

class TextFieldTest : public UiFixture {
protected:
    // 200 × 40 centred on (200, 200): x 100..300, y 180..220.
    TextField* addField()
    {
        TextField* field = TextField::create("name", "", 20.0f);
        field->setContentSize(Size(200, 40));
        field->setPosition(200.0f, 200.0f);
        field->addEventListener([this](Ref*, Type type) { events.push_back(type); });
        scene->addChild(field);
        return field;
    }

    // Focus events in order of arrival.
    std::vector<Type> events;
};

TEST_F(TextFieldTest, ATapGivesTheFocusAndATapElsewhereTakesItAway)
{
    TextField* field = addField();
    EXPECT_EQ(TextField::getFocusedTextField(), nullptr);
    tap(200, 200);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(TextField::getFocusedTextField(), field);
    // Far outside the field, which starts at x 100 and y 180.
    tap(20, 20);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(TextField::getFocusedTextField(), nullptr);
    EXPECT_EQ(events, (std::vector<Type>{Type::AttachWithIme, Type::DetachWithIme}));
}

TEST_F(TextFieldTest, TypedTextIsCutAtTheMaximumLengthInCharactersAndBackspaceRemovesOneCharacter)
{
    TextField* field = addField();
    field->setMaxLength(4);
    field->insertText("x"); // not focused: ignored
    EXPECT_EQ(field->getString(), "");
    field->attachWithIME();
    field->insertText("ねこ");
    // Two characters are in, so there is room for two more: the first two of this text go in and
    // "ish" is cut off.
    field->insertText("魚fish");
    EXPECT_EQ(field->getString(), "ねこ魚f");
    EXPECT_EQ(field->getStringLength(), 4u);
    // Takes away "f" and then the whole of the three-byte character before it, leaving no broken
    // UTF-8 behind.
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "ねこ");
    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward(); // nothing left
    EXPECT_EQ(field->getString(), "");
}

TEST_F(TextFieldTest, AnEmptyFieldShowsThePlaceholderAndAPasswordShowsBullets)
{
    TextField* field = addField();
    EXPECT_EQ(field->getDisplayedText(), "name");
    field->setString("tama");
    EXPECT_EQ(field->getDisplayedText(), "tama");
    field->setPasswordEnabled(true);
    EXPECT_EQ(field->getString(), "tama");
    // The password changes what is shown, not what is stored. The test does not fix which
    // character stands in for the letters.
    EXPECT_NE(field->getDisplayedText(), "tama");
    EXPECT_EQ(field->getDisplayedText().find("tama"), std::string::npos);
}

TEST_F(TextFieldTest, TheFocusedFieldIsWhereTheWindowSendsTypedText)
{
    TextField* field = addField();
    EXPECT_EQ(director.getTextInputSink(), nullptr);
    tap(200, 200);
    // Must hold before going on, as the next line calls through the pointer.
    ASSERT_EQ(director.getTextInputSink(), field);
    director.getTextInputSink()->insertText("tama");
    EXPECT_EQ(field->getString(), "tama");
    // The field's own rectangle: 200 - 100 = 100 on the left and 200 + 20 = 220 at the top.
    const Rect area = field->getTextInputArea();
    EXPECT_FLOAT_EQ(area.getMinX(), 100.0f);
    EXPECT_FLOAT_EQ(area.getMaxY(), 220.0f);
    // Return ends the input: the field gives up the focus, and with it its place as the sink.
    director.getTextInputSink()->insertReturn();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(director.getTextInputSink(), nullptr);
}

TEST_F(TextFieldTest, AnImeCompositionShowsAfterTheTextUntilCommittedOrTheFocusGoes)
{
    TextField* field = addField();
    field->setCompositionText("ねk"); // not focused: ignored
    EXPECT_EQ(field->getDisplayedText(), "name");

    field->attachWithIME();
    field->insertText("たま");
    field->setCompositionText("ねk");
    EXPECT_EQ(field->getDisplayedText(), "たまねk");
    EXPECT_EQ(field->getString(), "たま"); // not typed yet
    // Committed: the window ends the composition, then inserts.
    field->setCompositionText("");
    field->insertText("猫");
    EXPECT_EQ(field->getDisplayedText(), "たま猫");
    EXPECT_EQ(field->getString(), "たま猫");

    // On an empty field the composition takes the placeholder's place; losing the focus drops it.
    field->setString("");
    // Forgets the earlier attach, so that the comparison below sees just the detach.
    events.clear();
    field->setCompositionText("ね");
    EXPECT_EQ(field->getDisplayedText(), "ね");
    // The unfinished composition is thrown away rather than inserted, so the string stays empty.
    field->detachWithIME();
    EXPECT_EQ(field->getDisplayedText(), "name");
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(events, (std::vector<Type>{Type::DetachWithIme}));
}

TEST_F(TextFieldTest, LeavingTheStageDropsTheFocus)
{
    TextField* field = addField();
    field->attachWithIME();
    // Neither the class nor the director may go on pointing at a field that has left the scene.
    field->removeFromParent();
    EXPECT_EQ(TextField::getFocusedTextField(), nullptr);
    EXPECT_EQ(director.getTextInputSink(), nullptr);
}

} // namespace
