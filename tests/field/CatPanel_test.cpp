/*
 * Checks what the cat and food panels show for one entry of a stock, and how the seed popup marks,
 * fades and pages its panels. The fixture either loads a single panel from its layout into the
 * main scene or opens the seed popup through that scene, so the scene has to be entered before
 * either helper is used. Panels are then driven by showInfo() or by taps, and the results are read
 * back from the panel and from named nodes of its layout.
 */
#include "SceneFixture.h"

#include "data/GameData.h"
#include "field/CatPanel.h"
#include "field/FieldLayer.h"
#include "field/FoodPanel.h"
#include "field/FoodPopLayer.h"
#include "field/MainScene.h"
#include "field/SeedPopLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/text/Label.h>

#include <string>

namespace {

class CatPanelTest : public SceneFixture {
protected:
    // Both readers are registered before the layout is loaded. A failed load gives null and adds
    // nothing to the scene, so callers assert on the result before they use it.
    template <typename Panel>
    Panel* loadPanel(const char* layout)
    {
        CatPanel::registerReader();
        FoodPanel::registerReader();
        auto* panel = engine::LayoutLoader::getInstance().createNode<Panel>(layout);
        if (panel)
            mainScene->addChild(panel, tama::TamaLayer::kPopupZOrder);
        return panel;
    }
    static engine::Label* nameOf(CatPanel* panel) { return dynamic_cast<engine::Label*>(panel->findChildRecursive("NameText")); }
    static bool highlightShown(CatPanel* panel) { return panel->findChildRecursive("HighlightSprite")->isVisible(); }
    // The shape showInfo() is given: the id of a cat or an item, and how many of it are left.
    static engine::VariantMap entry(int id, int number) { return {{"id", id}, {"number", number}}; }
    // Counts the visible nodes from Star1 up to kMaxStars. Each of them must exist in the layout,
    // hidden or not, because the lookup result is used at once.
    static int starsShown(CatPanel* panel)
    {
        int shown = 0;
        for (int i = 1; i <= CatPanel::kMaxStars; ++i)
            shown += panel->findChildRecursive("Star" + std::to_string(i))->isVisible() ? 1 : 0;
        return shown;
    }
    // Opens the popup the way the scene does and then finds it by node name. The cast gives null
    // when no child has that name or it is of another type.
    SeedPopLayer* openSeedPop()
    {
        mainScene->openSeedPop();
        return dynamic_cast<SeedPopLayer*>(mainScene->getChildByName("SeedPopayer"));
    }
};

TEST_F(CatPanelTest, ACatPanelShowsTheIconTheNameOnItsLinesAndOneStarPerRarity)
{
    enterMainScene();
    auto* panel = loadPanel<CatPanel>("main/top_menu/CatPanel.csb");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(nameOf(panel), nullptr) << "the layout's text became a label on entering";
    EXPECT_FLOAT_EQ(nameOf(panel)->getLineHeight(), 25.0f);

    struct Case {
        int catId;
        const char* name; // "name2" with its break
        int rare;
        float fontSize;
        float lineHeight;
    };
    // 19 bytes is short, 22 and 25 are long (three-byte characters count three).
    for (const Case& c : {Case{5, "はちわれ\nねこ", 1, 25.0f, 30.0f}, Case{12, "しっぽなが\nねこ", 2, 22.0f, 25.0f},
                          Case{40, "ほうせき\nねこ", 4, 25.0f, 30.0f}, Case{42, "シーラカンス\nねこ", 5, 22.0f, 25.0f}}) {
        SCOPED_TRACE("cat " + std::to_string(c.catId));
        const engine::VariantMap record = tama::GameData::getInstance()->getCatData(c.catId);
        // The frame must be in the cache before showInfo() asks for it. Its width differs from cat
        // to cat, 105 for cat 5 and 142 for cat 42, so no two of these frames have the same
        // rectangle.
        addFrame(tama::GameData::getCatIconImageName(record, 100), 100.0f + c.catId, 100.0f);
        // The star checks below rest on this rarity, so a changed cat table stops the test here
        // and not further down.
        ASSERT_EQ(engine::lookup(record, "rare").asInt(), c.rare);
        panel->showInfo(entry(c.catId, 1), false);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->getRareRank(), c.rare);
        EXPECT_EQ(nameOf(panel)->getString(), c.name);
        EXPECT_FLOAT_EQ(nameOf(panel)->getFontSize(), c.fontSize);
        EXPECT_FLOAT_EQ(nameOf(panel)->getLineHeight(), c.lineHeight);
        EXPECT_EQ(starsShown(panel), c.rare);
        // Rarity decides the picture of the star as well as the number of stars.
        auto* star = dynamic_cast<engine::Sprite*>(panel->findChildRecursive("Star1"));
        EXPECT_EQ(star->getTexture(), engine::TextureCache::getInstance().addImage(tama::GameData::getStarFilename(c.rare)));
        auto* thumbnail = dynamic_cast<engine::Sprite*>(panel->findChildRecursive("ThumbnailSprite"));
        EXPECT_TRUE(thumbnail->isFrameDisplayed(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(
            tama::GameData::getCatIconImageName(record, 100))));
        EXPECT_FLOAT_EQ(thumbnail->getScale(), 0.7f);
        EXPECT_EQ(panel->getOpacity(), 255);
    }

    // Nothing to show, or a cat without a record: the slot is empty.
    for (const engine::VariantMap& nothing : {engine::VariantMap(), entry(9999, 1)}) {
        // Shown again for each round; otherwise the second round would pass on the hiding done by
        // the first.
        panel->setVisible(true);
        panel->showInfo(nothing, false);
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST_F(CatPanelTest, OnlyAPanelAtFullOpacityCanBeMarkedChosen)
{
    enterMainScene();
    auto* panel = loadPanel<CatPanel>("main/top_menu/CatPanel.csb");
    ASSERT_NE(panel, nullptr);

    // Chosen with a cat left: marked; with none left: half transparent and never marked.
    panel->showInfo(entry(3, 1), true);
    EXPECT_TRUE(panel->isHighlight());
    panel->showInfo(entry(3, 0), true);
    EXPECT_FALSE(panel->isHighlight());
    EXPECT_EQ(panel->getOpacity(), CatPanel::kEmptyOpacity);
    // A direct call is refused as well, not just the chosen flag passed to showInfo().
    panel->setHighlight(true);
    EXPECT_FALSE(panel->isHighlight());

    // The limit lies between 253 and 254: a panel one step below full opacity can still be marked.
    for (const auto& [opacity, marked] : {std::pair{255, true}, std::pair{254, true}, std::pair{253, false}, std::pair{0, false}}) {
        panel->setOpacity(static_cast<std::uint8_t>(opacity));
        // Clears the mark of the round before, so that the one from 255 cannot make the 254 round
        // pass.
        panel->setHighlight(false);
        EXPECT_FALSE(panel->isHighlight());
        panel->setHighlight(true);
        EXPECT_EQ(panel->isHighlight(), marked) << "opacity " << opacity;
    }
}

TEST_F(CatPanelTest, AFoodPanelShowsThePictureTheNameAndHowManyAreLeft)
{
    enterMainScene();
    auto* panel = loadPanel<FoodPanel>("main/top_menu/FoodPanel.csb");
    ASSERT_NE(panel, nullptr);
    struct Case {
        int itemId;
        int number;
        const char* text;
        float fontSize; // by the name alone, not the count below it
    };
    // Item 6 is the telling case: its name has 18 bytes and stays at 25 points, while with the
    // line break and the count it would have 22, which is already long. Item 5 has 24 bytes by
    // name alone and gets the smaller font.
    for (const Case& c : {Case{1, 3, "にぼし\n×3", 25.0f}, Case{5, 12, "ささみジャーキー\n×12", 22.0f},
                          Case{6, 1, "ミルクプリン\n×1", 25.0f}}) {
        SCOPED_TRACE("item " + std::to_string(c.itemId));
        panel->showInfo(entry(c.itemId, c.number), false);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(nameOf(panel)->getString(), c.text);
        EXPECT_FLOAT_EQ(nameOf(panel)->getFontSize(), c.fontSize);
        auto* thumbnail = dynamic_cast<engine::Sprite*>(panel->findChildRecursive("ThumbnailSprite"));
        // Food pictures are compared as whole textures, named by the item's record, where the cat
        // panel shows a frame from the sprite frame cache.
        const std::string file = "items/" + engine::lookup(tama::GameData::getInstance()->getItemData(c.itemId), "filename").asString() + ".png";
        EXPECT_EQ(thumbnail->getTexture(), engine::TextureCache::getInstance().addImage(file));
        EXPECT_FALSE(panel->isHighlight());
    }
    panel->showInfo(entry(1, 2), true);
    EXPECT_TRUE(panel->isHighlight());
    // Two are left, but an id without a record still hides the panel.
    panel->showInfo(entry(9999, 2), false);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(CatPanelTest, ChoosingASeedPanelMarksThatPanelAloneAndAPlantedCatCannotBeMarked)
{
    // The stock is prepared before the scene and the popup exist. The taps below need a cat in
    // each of the first four slots.
    for (int id = 1; id <= 5; ++id)
        userData->addCatCropNumber(id, 1000);
    enterMainScene();
    SeedPopLayer* popup = openSeedPop();
    ASSERT_NE(popup, nullptr);
    auto* none = dynamic_cast<engine::Label*>(popup->findChildRecursive("NoItemText"));
    ASSERT_NE(none, nullptr) << "the empty-list text is a label";
    EXPECT_FLOAT_EQ(none->getLineHeight(), 40.0f);
    EXPECT_FALSE(none->isVisible());

    // The order goes forward and back, so a mark has to leave a later panel as well as an earlier
    // one. It ends on slot 1, which leaves that panel marked for the next part.
    for (int slot : {2, 4, 1}) {
        tap(centreOf(popup->getPanel(slot - 1)));
        for (int other = 1; other <= SeedPopLayer::kPanelsPerPage; ++other)
            EXPECT_EQ(popup->getPanel(other - 1)->isHighlight(), other == slot) << "chose " << slot << ", panel " << other;
    }
    // The cat of slot 1 goes fishing: its panel fades and a tap on it marks nothing.
    const int first = engine::lookup(popup->getItems()[0].asMap(), "id").asInt();
    // The stock is reduced first and the panel redrawn after it. Slot 1 was the chosen one, so the
    // redraw also has to take its mark away.
    popup->reduceItem(first);
    popup->updateItem(first);
    EXPECT_EQ(popup->getPanel(0)->getOpacity(), CatPanel::kEmptyOpacity);
    EXPECT_FALSE(popup->getPanel(0)->isHighlight());
    tap(centreOf(popup->getPanel(0)));
    EXPECT_FALSE(popup->getPanel(0)->isHighlight());
    // A page turn forgets the choice.
    tap(centreOf(popup->getPanel(2)));
    // Going forward and back ends on the page where the mark was set, so the loop looks at the
    // same slots again.
    popup->next(nullptr);
    popup->previous(nullptr);
    for (int slot = 0; slot < SeedPopLayer::kPanelsPerPage; ++slot)
        EXPECT_FALSE(popup->getPanel(slot)->isHighlight()) << slot;
}

TEST_F(CatPanelTest, TheEmptyListTextsAreLabelsOnFortyPointLines)
{
    // Stored before the scene is entered. With this seed in a field, the seed popup has nothing to
    // offer and shows its text.
    userData->setSeedIdForField(2, 3);
    enterMainScene();
    SeedPopLayer* seeds = openSeedPop();
    ASSERT_NE(seeds, nullptr);
    auto* noSeed = dynamic_cast<engine::Label*>(seeds->findChildRecursive("NoItemText"));
    ASSERT_NE(noSeed, nullptr);
    EXPECT_TRUE(noSeed->isVisible());
    EXPECT_FLOAT_EQ(noSeed->getLineHeight(), 40.0f);
    EXPECT_FALSE(noSeed->getString().empty());
    mainScene->closeSeedPop();

    // The food popup is built from its layout and added by hand, without the scene's own opening
    // call.
    FoodPopLayer* foods = FoodPopLayer::createFromLayout();
    ASSERT_NE(foods, nullptr);
    mainScene->addChild(foods, tama::TamaLayer::kPopupZOrder);
    auto* noFood = dynamic_cast<engine::Label*>(foods->findChildRecursive("NoItemText"));
    ASSERT_NE(noFood, nullptr);
    // Compared with the save and not with a fixed value, so the check holds whether or not the
    // player starts with food.
    EXPECT_EQ(noFood->isVisible(), userData->getFoods().empty());
    EXPECT_FLOAT_EQ(noFood->getLineHeight(), 40.0f);
    // Both popups name the node NoItemText, but each has its own wording.
    EXPECT_NE(noFood->getString(), noSeed->getString());
}

} // namespace
