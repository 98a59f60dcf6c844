/*
 * Uses the code entry screen as a player would: a code is typed, OK is tapped and the alert that
 * answers is read. The helper enter does one such round and stores the alert in lastAlert, which
 * closeAlert then closes, so the two are called in turn. The member code points at the screen
 * being tested and kept holds a reference to it. Success is judged by the alert's text together
 * with the present theme becoming visible in userData.
 */
#include "MenuFixture.h"

#include "app/AlertLayer.h"
#include "data/Localization.h"
#include "protocol/Settings.h"
#include "menu/CodeLayer.h"

#include <engine/ui/TextField.h>

#include <string>

namespace {

class CodeLayerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        CodeLayer::registerReader();
        code = addLayout<CodeLayer>("setting/CodeLayer.csb");
        ASSERT_NE(code, nullptr);
        // The reference keeps the layer alive after it has left the scene, so its parent can still
        // be asked for.
        kept = code;
    }
    // Types the text, presses OK and returns the alert's message.
    std::string enter(const std::string& text)
    {
        auto* field = dynamic_cast<engine::ui::TextField*>(code->findChildRecursive("TextField"));
        EXPECT_NE(field, nullptr);
        if (!field)
            return "";
        field->setString(text);
        // Drops the sounds recorded so far, so that the first effect read after the tap is the one
        // the tap made.
        takeEffects();
        tap(centreOf(code->findChildRecursive("OkButton")));
        EXPECT_EQ(takeEffects().front(), "decision.mp3");
        auto* alert = dynamic_cast<AlertLayer*>(code->getChildByName(tama::TamaLayer::kAlertName));
        EXPECT_NE(alert, nullptr);
        if (!alert)
            return "";
        lastAlert = alert;
        return alert->getMessage();
    }
    void closeAlert()
    {
        // Needs an enter that found its alert first, because lastAlert is null until then. The
        // step afterwards gives the alert time to go before the next one is looked up under the
        // same name.
        lastAlert->close(nullptr);
        stepSeconds(0.15);
    }

    CodeLayer* code = nullptr;
    engine::RefPtr<CodeLayer> kept;
    AlertLayer* lastAlert = nullptr;
};

TEST_F(CodeLayerTest, EmptyAndWrongCodesAreExplainedAndGiveNothing)
{
    const std::string present = tama::Settings::getInstance().getPresentCode();
    // Near misses count as wrong too: the code without its last character and the code with a
    // space after it show that neither a prefix nor a trimmed text is accepted.
    const struct {
        std::string text;
        int message;
    } cases[] = {
        {"", CodeLayer::kEnterCodeTextId},
        {"wrong123", CodeLayer::kWrongCodeTextId},
        {present.substr(0, present.size() - 1), CodeLayer::kWrongCodeTextId},
        {present + " ", CodeLayer::kWrongCodeTextId},
        {"NYAMORI1", CodeLayer::kWrongCodeTextId}, // codes are lower case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(enter(c.text), Localization::getText(c.message));
        closeAlert();
        EXPECT_FALSE(userData->isPresentFieldThemeVisible(tama::GameData::kPresentThemeId));
        EXPECT_EQ(code->getParent(), scene);
    }
    // Long enough for the delayed removal that follows a right code, so a screen that wrongly went
    // away would be noticed.
    stepSeconds(0.5);
    EXPECT_EQ(code->getParent(), scene);
}

TEST_F(CodeLayerTest, TheRightCodeGivesThePresentThemeOnceAndTheScreenGoesAfterItsAlert)
{
    const engine::VariantMap theme = gameData->getThemeData(tama::GameData::kPresentThemeId);
    ASSERT_FALSE(theme.empty());
    const std::string present = tama::Settings::getInstance().getPresentCode();

    EXPECT_EQ(enter(present), Localization::getNewTheme(engine::lookup(theme, "name").asString()));
    EXPECT_TRUE(userData->isPresentFieldThemeVisible(tama::GameData::kPresentThemeId));
    // The screen waits for the alert, then 0.2 s more.
    stepSeconds(1.0);
    EXPECT_EQ(code->getParent(), scene);
    lastAlert->close(nullptr);
    stepSeconds(0.15);
    EXPECT_EQ(code->getParent(), scene);
    // At 0.15 s after the alert's close the screen was still there; this brings it to 0.25 s, past
    // the 0.2 s wait.
    stepSeconds(0.1);
    EXPECT_EQ(code->getParent(), nullptr);

    // The same code again, on a new screen: already received, nothing changes.
    code = addLayout<CodeLayer>("setting/CodeLayer.csb");
    ASSERT_NE(code, nullptr);
    kept = code;
    const std::vector<int> before = userData->getPresentFieldThemeIds();
    EXPECT_EQ(enter(present), Localization::getText(CodeLayer::kAlreadyReceivedTextId));
    closeAlert();
    stepSeconds(0.5);
    EXPECT_EQ(userData->getPresentFieldThemeIds(), before);
    EXPECT_EQ(code->getParent(), scene);
}

TEST_F(CodeLayerTest, ThePresentCodeComesFromTheSettings)
{
    // The settings are a singleton that outlives the test, so the defaults come back in a
    // destructor, which also runs when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { tama::Settings::getInstance().resetToDefaults(); }
    } restore;
    ASSERT_TRUE(tama::Settings::getInstance().loadFromText(R"({"present_code": "spring26"})", "test"));
    EXPECT_EQ(enter("nyamori1"), Localization::getText(CodeLayer::kWrongCodeTextId));
    closeAlert();
    // The new code is judged by not getting the wrong-code text, and the theme check below
    // confirms that the present was given.
    EXPECT_NE(enter("spring26"), Localization::getText(CodeLayer::kWrongCodeTextId));
    EXPECT_TRUE(userData->isPresentFieldThemeVisible(tama::GameData::kPresentThemeId));
}

} // namespace
