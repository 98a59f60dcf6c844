/*
 * Follows a change of language from the tapped button through the reload of the game's tables and
 * the fade to the menu text of the new scene. The tests first load the tables from a directory
 * that does not exist, which leaves them empty. Data found afterwards therefore proves a reload,
 * and tables still empty prove that there was none. The fixture also moves the resource root for
 * the length of a test, because the reload sets its search paths relative to it.
 */
#include "MenuFixture.h"

#include "launch/IntroScene.h"
#include "data/Localization.h"
#include "protocol/Settings.h"
#include "field/MainScene.h"
#include "house/HouseScene.h"
#include "menu/LanguageLayer.h"
#include "menu/MenuLayer.h"
#include "menu/MenuTexts.h"

#include <engine/io/FileUtils.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/TransitionScene.h>
#include <engine/ui/Text.h>

#include <string>

namespace {

// Index i stands for language code i + 1, here and in the list of texts, so code 2 finds
// "TwButton" and "TwText".
const char* const kButtons[] = {"JaButton", "TwButton", "ZhButton", "EnButton"};
const char* const kTexts[] = {"JaText", "TwText", "ZhText", "EnText"};

class LanguageLayerTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        LanguageLayer::registerReader();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        // FileUtils is a singleton that outlives the test, so the old root is kept to be put back
        // in TearDown, which also runs after a failed ASSERT.
        m_resourceRoot = files.getResourceRoot();
        // The reload sets the start-up search paths, relative to the build directory as in a run.
        files.setResourceRoot(NYAMORI_BINARY_DIR);
        userData->setAppVersion(MainScene::kAppVersion);
        userData->setIsFromSecond(true);
        loadAtlases();
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance().setResourceRoot(m_resourceRoot);
        MenuFixture::TearDown();
    }

    LanguageLayer* open()
    {
        auto* layer = addLayout<LanguageLayer>("setting/LanguageLayer.csb");
        EXPECT_NE(layer, nullptr);
        // Clears the sounds recorded up to here, so that a test sees those of its own taps.
        takeEffects();
        return layer;
    }
    // During a fade this looks into the transition scene, so the new scene's layer is found once
    // the fade is over.
    engine::Node* mainLayer() const
    {
        engine::Scene* running = director.getRunningScene();
        return running && !running->getChildren().empty() ? running->getChildren().front().get() : nullptr;
    }

private:
    std::string m_resourceRoot;
};

TEST_F(LanguageLayerTest, TheLanguageInUseIsDimmedAndChoosingItDoesNothingNotEvenASound)
{
    for (int current = 1; current <= 4; ++current) {
        SCOPED_TRACE("language " + std::to_string(current));
        userData->setLanguageCode(current);
        LanguageLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        for (int i = 0; i < 4; ++i) {
            // With current at 2, index 1 gets the dimmed opacity and the other three stay at 255.
            const std::uint8_t expected = i + 1 == current ? LanguageLayer::kCurrentOpacity : 255;
            EXPECT_EQ(layer->findChildRecursive(kButtons[i])->getOpacity(), expected) << kButtons[i];
            EXPECT_EQ(layer->findChildRecursive(kTexts[i])->getOpacity(), expected) << kTexts[i];
        }
        // Tables left empty show that nothing was reloaded.
        gameData->loadTables(m_directory + "nowhere");
        engine::Scene* before = director.getRunningScene();
        tap(centreOf(layer->findChildRecursive(kButtons[current - 1])));
        // Longer than the one second fade, so a scene change started by mistake would have
        // finished and would show in the running scene.
        stepSeconds(1.5);
        EXPECT_TRUE(takeEffects().empty());
        EXPECT_EQ(userData->getLanguageCode(), current);
        EXPECT_TRUE(gameData->getCats().empty());
        EXPECT_EQ(director.getRunningScene(), before);
        EXPECT_EQ(layer->getParent(), scene);
        // The scene is shared by all four passes, so the layer goes before the next one opens in
        // the same place.
        layer->removeFromParent();
        // Puts full tables back, since the next pass opens its layer with them and empties them
        // again.
        gameData->loadTables(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja");
    }
}

TEST_F(LanguageLayerTest, AnotherLanguageReloadsTheGameAndFadesToTheHouseOrTheMainScene)
{
    // The last scene decides where the fade leads: House returns to the house, while Main, Gacha
    // and Shop all end in the main scene. Between them the rows change to all four languages.
    const struct {
        int from;
        int to;
        tama::SceneID last;
        bool toHouse;
    } cases[] = {
        {1, 2, tama::SceneID::House, true},
        {2, 3, tama::SceneID::Main, false},
        {3, 1, tama::SceneID::Gacha, false},
        {1, 3, tama::SceneID::Shop, false},
        {3, 4, tama::SceneID::House, true},
        {4, 2, tama::SceneID::Main, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // Starts from an empty scene instead of the house or main scene in which the pass before
        // ended.
        enterScene(engine::Scene::create());
        userData->setLanguageCode(c.from);
        LanguageLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        gameData->setLastSceneID(c.last);
        gameData->loadTables(m_directory + "nowhere");

        tap(centreOf(layer->findChildRecursive(kButtons[c.to - 1])));
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"decision.mp3"});
        // No time is stepped here after the tap, so the language, the tables and the animations
        // must be in place before the fade has run its course.
        EXPECT_EQ(userData->getLanguageCode(), c.to);
        // The new language's own master data.
        const char* catName[] = {"ちゃとら", "橘虎斑", "橘猫", "Ginger Tabby"};
        EXPECT_EQ(engine::lookup(gameData->getCatData(1), "name").asString(), catName[c.to - 1]);
        const char* spotName[] = {"ひだまり池", "暖陽池", "暖阳池", "Sunny Pond"};
        EXPECT_EQ(engine::lookup(gameData->getSpotData(1), "name").asString(), spotName[c.to - 1]);
        EXPECT_NE(engine::AnimationCache::getInstance().getAnimation("ANIMETION_EAT"), nullptr);
        // A second choice during the fade changes nothing.
        layer->onJaSelected(nullptr);
        layer->onTcSelected(nullptr);
        EXPECT_EQ(userData->getLanguageCode(), c.to);

        // One second of fade.
        stepSeconds(0.9);
        EXPECT_NE(dynamic_cast<engine::TransitionScene*>(director.getRunningScene()), nullptr);
        // Brings the time to 1.2 s after the choice; at 0.9 s the transition was still running.
        stepSeconds(0.3);
        // House and main scene are both reached through this base class, so one pointer serves to
        // tell them apart and to open the menu.
        auto* owner = dynamic_cast<MenuBaseLayer*>(mainLayer());
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(dynamic_cast<HouseScene*>(owner) != nullptr, c.toHouse);
        EXPECT_EQ(dynamic_cast<MainScene*>(owner) != nullptr, !c.toHouse);
        // The fade has replaced the scene the fixture knew, so its pointer has to move to the one
        // now running.
        scene = director.getRunningScene();

        // What the new scene builds speaks the new language.
        owner->showMenu();
        step();
        auto* menu = owner->getChildByName("MenuLayer");
        ASSERT_NE(menu, nullptr);
        auto* title = dynamic_cast<engine::ui::Text*>(menu->findChildRecursive("TitleText"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), MenuTexts::getMenuTitle());
        const char* expected[] = {"メニュー", "選單", "菜单", "Menu"};
        EXPECT_EQ(title->getString(), expected[c.to - 1]);
        // Asks the four fixed-language functions for the same id, in code order. For code 3
        // getText must return what getTextSc does, at index 2.
        const std::string codeWord[] = {Localization::getTextJa(30), Localization::getTextTc(30),
                                        Localization::getTextSc(30), Localization::getTextEn(30)};
        EXPECT_EQ(Localization::getText(30), codeWord[c.to - 1]);
    }
}

TEST_F(LanguageLayerTest, CloseRemovesTheLayer)
{
    LanguageLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Keeps the layer alive past its removal, so that asking for its parent is still valid.
    engine::RefPtr<LanguageLayer> kept(layer);
    tap(centreOf(layer->findChildRecursive("CloseButton")));
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"return.mp3"});
    EXPECT_EQ(userData->getLanguageCode(), 1);
}

} // namespace
