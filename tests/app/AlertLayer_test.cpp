/*
 * Drives the alert and confirm popups, and the helper that swaps a text widget for a label, on the
 * fixture's running scene. Sound goes into a recording that effectsPlayed() reads and empties, so
 * a test discards earlier sounds before tapping and then compares exactly what the taps produced.
 * Popups leave the scene after a delay, so tests step frames before they look for them again.
 * Layout problems reported while a popup loads fail the running test. The last test renders a
 * popup for each language off screen and checks two of its pixels.
 */
#include "AppFixture.h"

#include "app/AlertLayer.h"
#include "app/CSUtils.h"
#include "app/ConfirmAlertLayer.h"
#include "app/TamaLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/media/AudioEngine.h>
#include <engine/render/ScreenCapture.h>
#include <engine/render/SdlRenderer.h>
#include <engine/scene/LayerColor.h>
#include <engine/text/Label.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kMessageName = "MessageText";
constexpr const char* kBackdropName = "Panel";

// Searches by name on each call, so it finds the current label even after showMessage() has run.
// The result is null when the node is missing or is not an engine::Label.
engine::Label* messageLabel(engine::Node* popup)
{
    return dynamic_cast<engine::Label*>(popup->findChildRecursive(kMessageName));
}

class AlertLayerTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base setup comes first because it assigns userData, which is used below.
        AppFixture::SetUp();
        engine::AudioEngine::getInstance().useRecordingBackend();
        // With silence on, no effect would reach the recording and the sound checks would compare
        // against an empty list.
        userData->setSilence(false);
        // The loader is a singleton, so this handler stays until TearDown() replaces it.
        // ADD_FAILURE does not leave the function, so one load can report several problems.
        engine::LayoutLoader::getInstance().setStrictMode(
            [](const std::string& problem) { ADD_FAILURE() << "layout problem: " << problem; });
    }
    void TearDown() override
    {
        // An empty handler replaces the one from SetUp(), which would otherwise carry over into
        // suites that run later in the same process.
        engine::LayoutLoader::getInstance().setStrictMode({});
        AppFixture::TearDown();
    }

    // Returns the effect files in the order they were played, then empties the whole recording,
    // music calls included. Each call therefore covers only what happened since the last one, and
    // calling it without using the result discards earlier sounds.
    std::vector<std::string> effectsPlayed()
    {
        std::vector<std::string> files;
        for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
            if (call.kind == engine::AudioCall::Kind::PlayEffect)
                files.push_back(call.file);
        engine::AudioEngine::getInstance().clearRecordedCalls();
        return files;
    }

    // Taps the centre of the named button the way a finger would.
    void tapButton(engine::Node* popup, const std::string& name)
    {
        engine::Node* button = popup->findChildRecursive(name);
        // A failed assertion leaves only this helper: the test is marked as failed, but its caller
        // goes on without a tap.
        ASSERT_NE(button, nullptr) << name;
        const engine::Size size = button->getContentSize();
        // The centre is worked out in the button's own space and then converted: a button of 100
        // by 40 gives (50, 20) before the conversion.
        const engine::Vec2 centre = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Began, 0, centre);
        // The same touch id and point as the Began event, so the finger lifts inside the button it
        // pressed.
        director.getEventDispatcher().dispatchTouch(engine::EventTouch::EventCode::Ended, 0, centre);
    }
};

TEST_F(AlertLayerTest, TheMessageBecomesALabelWithTheLayoutsLineHeight)
{
    // Set before show(), because the label's font follows the language: code 2 leads to the
    // Traditional Chinese font expected below.
    userData->setLanguageCode(2);
    AlertLayer* alert = AlertLayer::show(scene, "通知");
    ASSERT_NE(alert, nullptr);
    auto* label = dynamic_cast<engine::Label*>(alert->findChildRecursive(kMessageName));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "通知");
    EXPECT_EQ(label->getFontFile(), CSUtils::kTraditionalChineseFont);
    EXPECT_FLOAT_EQ(label->getLineHeight(), AlertLayer::kLineHeight);
    // No backdrop argument was given, so the panel stays fully opaque.
    EXPECT_EQ(alert->findChildRecursive(kBackdropName)->getOpacity(), 255);
}

TEST_F(AlertLayerTest, AMessageOf331BytesShrinksTheFontAnd330DoesNot)
{
    // Each 'a' is one byte, so the string's length is the byte count. 330 is the longest message
    // that keeps the layout's size and 331 the shortest that shrinks.
    for (std::size_t bytes : {330u, 331u}) {
        AlertLayer* alert = AlertLayer::show(scene, "");
        ASSERT_NE(alert, nullptr);
        // Read before the long message is set, so the expectations follow the layout file and need
        // no fixed font size here.
        const float layoutSize = messageLabel(alert)->getFontSize();
        alert->showMessage(std::string(bytes, 'a'), false);
        engine::Label* label = messageLabel(alert);
        if (bytes == 330) {
            EXPECT_FLOAT_EQ(label->getFontSize(), layoutSize);
            EXPECT_FLOAT_EQ(label->getLineHeight(), 40.0f);
        } else {
            // The smaller size is four fifths, rounded down: a layout size of 36 would give 28.8
            // and so 28. The line height shrinks by the same factor, from 40 to 32.
            EXPECT_FLOAT_EQ(label->getFontSize(), std::floor(layoutSize * 0.8f));
            EXPECT_EQ(label->getFontFile(), CSUtils::kJapaneseFont);
            EXPECT_FLOAT_EQ(label->getLineHeight(), 32.0f);
        }
        // Takes the alert off at once, without the delay of close(), so the next length starts on
        // a scene without it.
        alert->removeFromParent();
    }
}

TEST_F(AlertLayerTest, ATransparentBackdropHidesThePanel)
{
    // The z order has to be written out to reach the backdrop flag behind it.
    AlertLayer* alert = AlertLayer::show(scene, "x", tama::TamaLayer::kPopupZOrder, true);
    ASSERT_NE(alert, nullptr);
    // The panel is hidden by its opacity and stays in the tree, so the lookup by name still finds
    // it.
    EXPECT_EQ(alert->findChildRecursive(kBackdropName)->getOpacity(), 0);
}

TEST_F(AlertLayerTest, CloseSoundsRemovesAfterATenthAndCallsBackOnceForTwoTaps)
{
    AlertLayer* alert = AlertLayer::show(scene, "x");
    ASSERT_NE(alert, nullptr);
    int closed = 0;
    alert->setCloseCallback([&] { ++closed; });
    // Drops whatever was recorded while the alert opened, leaving only the sounds of the taps.
    effectsPlayed();
    tapButton(alert, "CloseButton");
    // No frame has been stepped since the first tap, so the alert is still on the scene and this
    // tap must change nothing.
    tapButton(alert, "CloseButton");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"return.mp3"}));
    // One frame is about 0.017 s, well short of the tenth of a second, so the alert must still be
    // there.
    stepSeconds(1.0 / 60.0);
    EXPECT_NE(scene->getChildByName(tama::TamaLayer::kAlertName), nullptr);
    // Six more frames make seven in all, about 0.117 s, which is past the delay.
    stepSeconds(0.1);
    EXPECT_EQ(scene->getChildByName(tama::TamaLayer::kAlertName), nullptr);
}

TEST_F(AlertLayerTest, AnAlertWithoutACallbackClosesSilently)
{
    AlertLayer* alert = AlertLayer::show(scene, "x");
    ASSERT_NE(alert, nullptr);
    // Called directly with a null sender and no close callback set; the alert must still leave the
    // scene.
    alert->close(nullptr);
    stepSeconds(0.2);
    EXPECT_EQ(scene->getChildByName(tama::TamaLayer::kAlertName), nullptr);
}

TEST_F(AlertLayerTest, ThePositiveButtonConfirmsAndTheNegativeOnlyCloses)
{
    // The counts say which callback a button fires. Confirming gives 1 and 0, so it must not
    // report a close as well.
    struct Case {
        const char* button;
        int confirmed;
        int closed;
        const char* sound;
    };
    for (const Case& c : {Case{"PositiveButton", 1, 0, "decision.mp3"}, Case{"NegativeButton", 0, 1, "return.mp3"}}) {
        int confirmed = 0, closed = 0;
        ConfirmAlertLayer* confirm = ConfirmAlertLayer::show(scene, "?", {});
        ASSERT_NE(confirm, nullptr);
        // A name of the test's own lets the last check of the round look for exactly this popup.
        confirm->setName("confirm");
        // Both callbacks hold references to counters that end with this round, so the popup has to
        // be gone before the next one starts.
        confirm->setConfirmCallback([&] { ++confirmed; });
        confirm->setCloseCallback([&] { ++closed; });
        effectsPlayed();
        tapButton(confirm, c.button);
        // A quick second tap must add neither another callback nor another sound.
        tapButton(confirm, c.button);
        EXPECT_EQ(confirmed, c.confirmed) << c.button;
        EXPECT_EQ(closed, c.closed) << c.button;
        EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{c.sound})) << c.button;
        stepSeconds(0.2);
        EXPECT_EQ(scene->getChildByName("confirm"), nullptr) << c.button;
    }
}

TEST_F(AlertLayerTest, ShowAlertPutsTheAlertOnTheRunningSceneAtZ6)
{
    tama::TamaLayer* popup = tama::TamaLayer::create();
    scene->addChild(popup);
    AlertLayer* alert = popup->showAlert("届きました", false);
    ASSERT_NE(alert, nullptr);
    // The alert becomes a sibling of the layer that asked for it, not its child, so that layer's
    // own list of children does not contain it.
    EXPECT_EQ(alert->getParent(), scene);
    EXPECT_EQ(alert->getName(), tama::TamaLayer::kAlertName);
    EXPECT_EQ(alert->getLocalZOrder(), tama::TamaLayer::kPopupZOrder);
    EXPECT_EQ(messageLabel(alert)->getString(), "届きました");
    EXPECT_EQ(alert->findChildRecursive(kBackdropName)->getOpacity(), 255);

    // A layer that holds an alert of its own shows the next one over a transparent backdrop.
    popup->addChild(tama::TamaLayer::create(), 0, tama::TamaLayer::kAlertName);
    // The child added above is a plain TamaLayer that merely bears the alert's name. The flag
    // passed is false, as in the first call, yet the backdrop now comes out at 0 instead of 255.
    AlertLayer* second = popup->showAlert("2", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findChildRecursive(kBackdropName)->getOpacity(), 0);
}

TEST_F(AlertLayerTest, ReplaceLabelCopiesTheTextWidget)
{
    userData->setLanguageCode(3);
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    engine::ui::Text* text = engine::ui::Text::create("猫", "", 30.0f);
    text->setName("Title");
    text->setTextAreaSize(engine::Size(200, 60));
    text->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    text->setPosition(120, 340);
    text->setTextHorizontalAlignment(engine::TextHAlignment::Right);
    text->setTextVerticalAlignment(engine::TextVAlignment::Bottom);
    text->setTextColor(engine::Color4B(10, 20, 30, 255));
    parent->addChild(text);

    engine::Label* plain = CSUtils::replaceLabel(parent, text, false, engine::Color4B(255, 0, 0, 255));
    ASSERT_NE(plain, nullptr);
    // The label takes over the widget's name as well as its place, so code that looks the node up
    // by name finds the label.
    EXPECT_EQ(parent->getChildByName("Title"), plain);
    EXPECT_EQ(text->getParent(), nullptr);
    EXPECT_EQ(plain->getString(), "猫");
    EXPECT_EQ(plain->getFontFile(), CSUtils::kSimplifiedChineseFont);
    EXPECT_FLOAT_EQ(plain->getFontSize(), 30.0f);
    // The label is 20 wider than the widget's text area, 200 becoming 220, while the height stays
    // at 60.
    EXPECT_EQ(plain->getDimensions().width, 220.0f);
    EXPECT_EQ(plain->getDimensions().height, 60.0f);
    EXPECT_EQ(plain->getPosition().x, 120.0f);
    EXPECT_EQ(plain->getAnchorPoint().y, 1.0f);
    EXPECT_EQ(plain->getHorizontalAlignment(), engine::TextHAlignment::Right);
    EXPECT_EQ(plain->getVerticalAlignment(), engine::TextVAlignment::Bottom);
    EXPECT_EQ(plain->getTextColor().g, 20);
    // With the third argument false there is no outline, although a colour was passed.
    EXPECT_EQ(plain->getOutlineWidth(), 0.0f);

    engine::ui::Text* second = engine::ui::Text::create("x", "", 20.0f);
    second->setName("Other");
    parent->addChild(second);
    // With the flag on, the colour passed goes to the outline, which is 3 wide.
    engine::Label* outlined = CSUtils::replaceLabel(parent, second, true, engine::Color4B(255, 0, 0, 255));
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->getOutlineWidth(), 3.0f);
    EXPECT_EQ(outlined->getOutlineColor().r, 255);
}

// The two popups as the player sees them, in each language, kept as build/screens/*.png.
TEST_F(AlertLayerTest, ScreenshotsInEveryLanguage)
{
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createHeadless(640, 1136);
    ASSERT_TRUE(renderer);
    const std::filesystem::path folder = std::filesystem::path(NYAMORI_BINARY_DIR) / "screens";
    // A folder left by an earlier run is accepted, so the test can be repeated in the same build
    // directory.
    std::filesystem::create_directories(folder);
    const struct {
        int language;
        const char* message;
    } cases[] = {
        {1, "通信に失敗しました。電波の良い所でもう一度お試しください。"},
        {2, "通訊失敗。請在訊號良好的地方再試一次。"},
        {3, "通信失败。请在信号良好的地方再试一次。"},
    };
    for (const auto& c : cases) {
        userData->setLanguageCode(c.language);
        // An opaque sky of known colour behind the popup gives the pixel checks below something to
        // compare with.
        scene->addChild(engine::LayerColor::create(engine::Color4B(120, 200, 240, 255)), 0, "sky");
        // Language 1 shows the plain alert, 2 and 3 the confirm popup, so three pictures cover
        // both kinds. Both branches fit one pointer because ConfirmAlertLayer derives from
        // AlertLayer.
        AlertLayer* alert = c.language == 1 ? AlertLayer::show(scene, c.message)
                                            : ConfirmAlertLayer::show(scene, c.message, {});
        ASSERT_NE(alert, nullptr);
        const engine::Image image = engine::captureNode(*renderer, scene);
        ASSERT_EQ(image.getWidth(), 640);
        EXPECT_TRUE(image.savePng((folder / ("alert-language" + std::to_string(c.language) + ".png")).string()));
        // The frame's paper is drawn in the middle, and the backdrop dims the sky around it.
        const engine::Color4B middle = image.getPixel(320, 568 - 100);
        const engine::Color4B corner = image.getPixel(10, 10);
        // The bare sky has red 120 and blue 240. Red above 200 at a point 100 pixels from the
        // middle therefore cannot be sky, and blue below 200 in the corner means that something
        // darkened it.
        EXPECT_GT(middle.r, 200);
        EXPECT_LT(corner.b, 200);
        // Removes the sky and the popup together, so the next language is drawn on an empty scene.
        scene->removeAllChildren();
    }
}

} // namespace
