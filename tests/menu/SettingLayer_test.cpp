/*
 * Drives the settings screen through real taps and checks four things against each other: the
 * values kept in userData, the picture on each switch, the music, and the sound effects played.
 * Tests open the screen with open(), tap a button found by name, then compare. takeEffects() hands
 * over the effects gathered so far and empties the list, so its place among the taps decides which
 * sounds a check sees.
 */
#include "MenuFixture.h"

#include "menu/CodeLayer.h"
#include "menu/LanguageLayer.h"
#include "menu/SettingLayer.h"

#include "app/Audio.h"

#include <engine/ui/Button.h>

#include <string>

namespace {

class SettingLayerTest : public MenuFixture {
protected:
    // Drains the effects after adding the screen, so a test that follows counts only the sounds of
    // its own taps. An ASSERT cannot be used in a function that returns a value, so callers must
    // check the pointer themselves before using it.
    SettingLayer* open()
    {
        auto* settings = addLayout<SettingLayer>("setting/SettingLayer.csb");
        EXPECT_NE(settings, nullptr);
        takeEffects();
        return settings;
    }
    // Reduces a switch to the one picture name it shows. A missing node, or a node that is not a
    // Button, gives "no button", and states with differing pictures give "mixed", so a failed
    // comparison says which of these happened.
    static std::string imagesOf(SettingLayer* settings, const char* name)
    {
        auto* button = dynamic_cast<engine::ui::Button*>(settings->findChildRecursive(name));
        if (!button)
            return "no button";
        // Every state shows the same picture.
        if (button->getPressedTextureName() != button->getNormalTextureName() ||
            button->getDisabledTextureName() != button->getNormalTextureName())
            return "mixed";
        return button->getNormalTextureName();
    }
};

TEST_F(SettingLayerTest, TheSwitchesShowTheStoredSettingsOnEntry)
{
    const struct {
        bool silence;
        bool notificationsOff;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // Labels failures with both flags as digits: "10" means silent with notifications still
        // on.
        SCOPED_TRACE(std::to_string(c.silence) + std::to_string(c.notificationsOff));
        userData->setSilence(c.silence);
        userData->setNotificationDisable(c.notificationsOff);
        SettingLayer* settings = open();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(imagesOf(settings, "SoundSwitchButton"), c.silence ? SettingLayer::kOffImage : SettingLayer::kOnImage);
        EXPECT_EQ(imagesOf(settings, "NotificationSwitchButton"),
                  c.notificationsOff ? SettingLayer::kOffImage : SettingLayer::kOnImage);
        // The switches are read on entry, so each case needs a new screen; leaving this one would
        // also stack the screens.
        settings->removeFromParent();
    }
}

TEST_F(SettingLayerTest, TheSoundSwitchIsStoredAndTheMusicFollowsIt)
{
    tama::Audio::getInstance()->playBgm(tama::Audio::kBackgroundMusic);
    // Without music running first, the later check that silence stops it would pass for nothing.
    ASSERT_TRUE(isMusicPlaying());
    SettingLayer* settings = open();
    ASSERT_NE(settings, nullptr);
    engine::Node* sound = settings->findChildRecursive("SoundSwitchButton");

    tap(centreOf(sound));
    EXPECT_TRUE(userData->isSilence());
    EXPECT_FALSE(isMusicPlaying());
    EXPECT_EQ(imagesOf(settings, "SoundSwitchButton"), SettingLayer::kOffImage);
    // The click sound plays before the sound goes off.
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"decision.mp3"});

    tap(centreOf(sound));
    EXPECT_FALSE(userData->isSilence());
    EXPECT_TRUE(isMusicPlaying());
    // Turning the sound on again must bring back the same track that was playing before, without a
    // new playBgm call from the test.
    EXPECT_EQ(lastMusicStarted(), tama::Audio::kBackgroundMusic);
    EXPECT_EQ(imagesOf(settings, "SoundSwitchButton"), SettingLayer::kOnImage);
    // Silenced at the moment of the tap: no click.
    EXPECT_TRUE(takeEffects().empty());
}

TEST_F(SettingLayerTest, TheNotificationSwitchIsStored)
{
    SettingLayer* settings = open();
    ASSERT_NE(settings, nullptr);
    engine::Node* notification = settings->findChildRecursive("NotificationSwitchButton");
    // Starts from notifications allowed, so three taps give off, on, off. The third shows that the
    // switch still works after a full round. The click is heard each time because this switch
    // leaves the sound alone.
    for (bool expectOff : {true, false, true}) {
        tap(centreOf(notification));
        EXPECT_EQ(userData->isNotificationDisable(), expectOff);
        EXPECT_EQ(imagesOf(settings, "NotificationSwitchButton"), expectOff ? SettingLayer::kOffImage : SettingLayer::kOnImage);
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"decision.mp3"});
    }
    EXPECT_FALSE(userData->isSilence());
}

TEST_F(SettingLayerTest, TheLanguageAndCodeButtonsOpenTheirScreensAndCloseGoesOnce)
{
    SettingLayer* settings = open();
    ASSERT_NE(settings, nullptr);
    tap(centreOf(settings->findChildRecursive("LanguageButton")));
    auto* language = dynamic_cast<LanguageLayer*>(settings->getChildByName("LanguageLayer"));
    ASSERT_NE(language, nullptr);
    tap(centreOf(language->findChildRecursive("CloseButton")));
    EXPECT_EQ(settings->getChildByName("LanguageLayer"), nullptr);

    tap(centreOf(settings->findChildRecursive("CodeButton")));
    EXPECT_NE(dynamic_cast<CodeLayer*>(settings->getChildByName("CodeLayer")), nullptr);
    // One effect for each tap: language opened, language closed, code opened. The inner
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"decision.mp3", "return.mp3", "decision.mp3"}));

    // Closing the settings takes its screens along, 0.1 s later, once.
    engine::RefPtr<SettingLayer> kept(settings);
    // The second call comes while the first is still waiting, and must add neither a sound nor a
    // second removal. The extra reference in kept lets getParent() be asked after the screen has
    // left the tree.
    settings->close(nullptr);
    settings->close(nullptr);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"return.mp3"});
    step();
    EXPECT_NE(settings->getParent(), nullptr);
    stepSeconds(0.15);
    EXPECT_EQ(settings->getParent(), nullptr);
}

} // namespace
