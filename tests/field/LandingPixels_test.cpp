/*
 * Checks timings, layout and effects of the landing by comparing shots of the same scene before
 * and after one change. Most tests take a reference shot, alter a single thing, step a computed
 * time and measure the difference inside a chosen rectangle, so the untouched parts cancel out.
 * The fixture supplies the card, the steps that show one entry on it, and the measuring helpers.
 * Step lengths are tied to the animations' own durations, and many subtract time that earlier
 * steps and shots have used, so changing one step shifts the later ones.
 */
#include "ScreenFixture.h"

#include "app/IntroAnimations.h"
#include "data/GameData.h"
#include "field/CatIcon.h"
#include "field/CatPanel.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/MainScene.h"
#include "field/SeedPopLayer.h"
#include "landing/CatLandingPopup.h"
#include "house/NoticeNewCatLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/AnimationCache.h>
#include <engine/text/Label.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// What the player sees of the landing: the cards' endings, halos and stars, the cat that jumps
// into its field when the rod swings, and the new-cat notice's long texts, read from the pixels
// the headless renderer draws.
class LandingPixelsTest : public ScreenFixture {
protected:
    // The base fixture is set up first; the landing's animations are then registered before a test
    // asks for them.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        IntroAnimations::registerAll(1);
    }

    // Builds the card from its layout and puts it over the scene. The reader has to be registered
    // before the layout is loaded, as the loader makes the card through it. A null result is
    // handed back without touching the scene, and the tests assert on it.
    CatLandingPopup* addCard()
    {
        engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
        loader.registerReader(CatLandingPopup::kReaderName, &CatLandingPopup::createForReader);
        CatLandingPopup* card = loader.createNode<CatLandingPopup>(CatLandingPopup::kLayoutName);
        if (card)
            mainScene->addChild(card, tama::TamaLayer::kPopupZOrder);
        return card;
    }
    // What the main scene does for one entry: fill, show, play.
    static void showEntry(CatLandingPopup* card, int total, int catId)
    {
        // The total is set only when no run of cards is under way. In a run of two, the second
        // call keeps the count the card already holds, and that is how the card knows it is the
        // last one.
        if (card->getTotalNumber() < 1)
            card->setTotalNumber(total);
        card->setFieldTag(1);
        card->setSeedId(3);
        card->setCatId(catId);
        card->setVisible(true);
        card->playAppearance(CatLandingPopup::kLayoutName);
    }
    // The plain sum of the three channels, from 0 for black to 765 for white; enough to compare a
    // dimmed point with the same point undimmed.
    static int brightness(const engine::Color4B& c) { return c.r + c.g + c.b; }
    // The mean colour difference per pixel over a rectangle.
    static double meanDifference(const engine::Image& a, const engine::Image& b, const engine::Rect& area)
    {
        // Every second pixel is read in both directions, a quarter of the area. The three channel
        // differences are added, not averaged, so the result runs up to 765; an empty area gives
        // 0.
        double sum = 0.0;
        int count = 0;
        for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); y += 2)
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); x += 2) {
                const engine::Color4B p = pixelAt(a, static_cast<float>(x), static_cast<float>(y));
                const engine::Color4B q = pixelAt(b, static_cast<float>(x), static_cast<float>(y));
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                ++count;
            }
        return count ? sum / count : 0.0;
    }
    // The horizontal extent of the pixels that differ between two shots inside a band.
    static std::pair<int, int> changedColumns(const engine::Image& a, const engine::Image& b, const engine::Rect& band)
    {
        // These start values are out of range on purpose: when nothing differs they come back as
        // 10000 and -1, and a caller can tell by right being less than left.
        int left = 10000, right = -1;
        for (int x = static_cast<int>(band.getMinX()); x < static_cast<int>(band.getMaxX()); ++x)
            for (int y = static_cast<int>(band.getMinY()); y < static_cast<int>(band.getMaxY()); ++y)
                if (changedPixels(a, b, engine::Rect(static_cast<float>(x), static_cast<float>(y), 1, 1)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    // One changed pixel is enough to count the column, so the rest of it is
                    // skipped.
                    break;
                }
        return {left, right};
    }
    // The rows and columns of the pixels that differ between two shots inside an area.
    static engine::Rect changedBox(const engine::Image& a, const engine::Image& b, const engine::Rect& area)
    {
        // Grows a box round each differing pixel, in world coordinates with y upwards, so bottom
        // is the smallest y and top the largest.
        int left = 10000, right = -1, bottom = 10000, top = -1;
        for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x)
                if (changedPixels(a, b, engine::Rect(static_cast<float>(x), static_cast<float>(y), 1, 1)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
        // No pixel differed, so the start values must not reach the size computation; an empty box
        // makes the callers' height checks fail plainly.
        if (right < 0)
            return engine::Rect();
        // Both edges are included, hence the + 1: columns 10 to 12 are 3 wide.
        return engine::Rect(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right - left + 1),
                            static_cast<float>(top - bottom + 1));
    }
};

// The card hides its backdrop later when another card is to follow. The backdrop is watched at one
// point beside the card, against the bare field shot before the card was added.
TEST_F(LandingPixelsTest, ACardThatMoreCardsFollowStaysOnScreenLongerThanTheLastOne)
{
    enterMainScene();
    const engine::Image field = shoot();
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    // Left of the card, where only the dimmed backdrop covers the field.
    const float x = 30.0f, y = 960.0f;

    // Two cards: the first ends 1 + 0.2 + 0.8 s after its tap, the last 1 + 0.2 + 0.01 s after.
    struct Case {
        double pause;
        const char* name;
    };
    // The order of the two cases matters, because both run on the same card: the first uses up one
    // of the two entries, which leaves the second as the last.
    for (const Case& c : {Case{0.8, "card-ending-first.png"}, Case{0.01, "card-ending-last.png"}}) {
        SCOPED_TRACE(c.name);
        showEntry(card, 2, 1);
        stepUndrawn(1.0);
        const engine::Image shown = shoot(c.name);
        // A quarter of the brightness must be gone for the point to count as dimmed.
        EXPECT_LT(brightness(pixelAt(shown, x, y)), brightness(pixelAt(field, x, y)) * 3 / 4) << "the backdrop dims the field";
        card->onClick(card);
        // 1.25 s lies between the two endings: the last card is gone after 1.21 s, the first only
        // after 2.0 s.
        stepUndrawn(1.25);
        const engine::Image after = shoot();
        if (c.pause > 0.5) {
            EXPECT_LT(brightness(pixelAt(after, x, y)), brightness(pixelAt(field, x, y)) * 3 / 4)
                << "the card has gone but its backdrop waits for the next one";
            // For a pause of 0.8 this steps about 0.77 s. With the 1.25 s already stepped and the
            // two frames allowed for, that is 2.05 s after the tap, just past the first card's
            // ending.
            stepUndrawn(1.2 + c.pause - 1.25 - 2.0 / 60.0 + 0.05);
            EXPECT_EQ(brightness(pixelAt(shoot(), x, y)), brightness(pixelAt(field, x, y)));
        } else {
            EXPECT_EQ(brightness(pixelAt(after, x, y)), brightness(pixelAt(field, x, y))) << "the last card is gone at once";
        }
        EXPECT_FALSE(card->isVisible());
    }
}

// One card is shown for five cats of rising rarity. The halo is measured outside the card and the
// stars by hiding them, so neither measurement depends on the cat's picture.
TEST_F(LandingPixelsTest, HalosFollowRarityAndTheStarRowStaysCentred)
{
    enterMainScene();
    CatLandingPopup* card = addCard();
    ASSERT_NE(card, nullptr);
    struct Case {
        int catId;
        int rare;
    };
    const Case cases[] = {{1, 1}, {12, 2}, {18, 3}, {24, 4}, {30, 5}};
    // Each rarity's shot is kept, because the halos are compared with one another after the loop.
    engine::Image shots[5];
    // The strips left and right of the card, where the halo shows round it.
    const engine::Rect leftStrip(4, 300, 50, 580), rightStrip(586, 300, 50, 580);
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("rarity " + std::to_string(c.rare));
        // Checks the table above against the game data, so that a changed rarity fails here and
        // not as a puzzling pixel count.
        ASSERT_EQ(engine::lookup(tama::GameData::getInstance()->getCatData(c.catId), "rare").asInt(), c.rare);
        showEntry(card, 1, c.catId);
        stepUndrawn(2.0);
        shots[i] = shoot("card-rarity" + std::to_string(c.rare) + ".png");

        // The stars drawn, against the same card with its stars hidden: centred on the card.
        engine::Node* stars = card->getChildByName("PopSprite")->getChildByName("StarNode");
        // The first star stands for the whole row: only its height and lower edge are used, while
        // the search band spans x 100 to 540.
        const engine::Rect row = worldBox(stars->getChildByTag(1));
        // The same card is used for the next cat, so showing an entry has to make its stars
        // visible again; otherwise the next round would find no star drawn.
        for (int tag = 1; tag <= 5; ++tag)
            stars->getChildByTag(tag)->setVisible(false);
        const engine::Image starless = shoot();
        const auto [left, right] = changedColumns(shots[i], starless, engine::Rect(100, row.getMinY(), 440, row.size.height));
        ASSERT_GE(right, left) << "some star is drawn";
        // 320 is the middle of the 640 wide screen; the stars that are drawn must be centred there
        // whatever their number.
        EXPECT_NEAR((left + right) / 2.0, 320.0, 3.0) << "from x " << left << " to " << right;
        // Stars are 40 wide with gaps of 4: three stars span 3 * 40 + 2 * 4 = 128.
        EXPECT_NEAR(right - left + 1, c.rare * 40 + (c.rare - 1) * 4, 8.0) << "one star per rarity";
        // The card is closed and given time to finish, well past the 1.21 s a last card needs,
        // before it takes the next entry.
        card->onClick(card);
        stepUndrawn(2.0);
    }
    // Takes an index, which is one below the rarity. The rarity 1 shot is the baseline, so what
    // the shots have in common beside the card adds nothing.
    const auto halo = [&](int i) {
        return meanDifference(shots[i], shots[0], leftStrip) + meanDifference(shots[i], shots[0], rightStrip);
    };
    EXPECT_LT(halo(1), 2.0) << "no halo at rarity 2";
    EXPECT_GT(halo(2), 2.0) << "a halo at rarity 3";
    // Doubling the opacity should about double the difference; the bounds of 1.5 and 2.6 leave
    // room on both sides of 2.
    EXPECT_GT(halo(3), halo(2) * 1.5) << "rarity 4's halo is at full opacity, 3's at half";
    EXPECT_LT(halo(3), halo(2) * 2.6);
    // Compared with rarity 4 and not with the baseline: a halo that was merely the same one again
    // would give a difference near 0.
    EXPECT_GT(meanDifference(shots[4], shots[3], leftStrip) + meanDifference(shots[4], shots[3], rightStrip), halo(3))
        << "rarity 5 has a halo of its own";
}

// Follows one planting through four shots: at rest, rod moving, cat in the air, cat gone into the
// field. All are compared with the first.
TEST_F(LandingPixelsTest, TheRodSwingsAndThePlantedCatJumpsIntoItsField)
{
    engine::Animation* swing = engine::AnimationCache::getInstance().getAnimation("rod_swing");
    ASSERT_NE(swing, nullptr);
    enterMainScene();
    // A field of the middle row, clear of the seed popup.
    FieldSprite* field = mainScene->getFieldLayer()->getFieldByTag(3);
    // The field's position is in its parent's space, so it is the parent that converts it to the
    // screen.
    const engine::Vec2 at = field->getParent()->convertToWorldSpace(field->getPosition());
    engine::Node* rod = mainScene->getMainLayout()->findChildRecursive("RodSprite");
    mainScene->openSeedPop();
    auto* popup = dynamic_cast<SeedPopLayer*>(mainScene->getChildByName("SeedPopayer"));
    ASSERT_NE(popup, nullptr);
    popup->onClick(popup->getPanel(0));
    stepUndrawn(0.2);
    // Taken after the seed is chosen, so that the popup and its selection are in both pictures and
    // cancel out.
    const engine::Image still = shoot();
    // Where the cat falls: from 100 points above the field to 20 below at 500 points a second.
    const engine::Rect above(at.x - 50.0f, at.y + 80.0f, 100.0f, 100.0f);
    // The rod's box is read while it rests; the swing is then looked for in this same place.
    const engine::Rect rodArea = worldBox(rod);

    mainScene->onSeedPlanted(field);
    stepUndrawn(0.1);
    const engine::Image swinging = shoot("rod-swing.png");
    EXPECT_GT(changedPixels(still, swinging, rodArea), 200) << "the rod moves";
    EXPECT_LT(changedPixels(still, swinging, above), 50) << "no cat before the rod has swung";

    // The jump begins 0.2 s before the swing ends: a swing of 1.0 s gives 0.8. A swing shorter
    // than 0.2 s would give a negative time, so it is held at 0.
    const float jumpStart = std::max(swing->getDuration() - 0.2f, 0.0f);
    // Takes off the 0.1 s already stepped and one frame for the shot, which puts the next picture
    // 0.05 s into the jump. At 500 points a second the cat has then fallen about 25 points.
    stepUndrawn(jumpStart + 0.05 - 0.1 - 1.0 / 60.0);
    const engine::Image jumping = shoot("rod-swing-cat-jumps.png");
    EXPECT_GT(changedPixels(still, jumping, above), 600) << "the cat is in the air above its field";

    // The whole fall of 120 points takes 0.24 s, so after 0.6 s the cat has landed.
    stepUndrawn(0.6);
    const engine::Image landed = shoot();
    // A third of the earlier change is tolerated, as the place need not look exactly as it did
    // before the planting.
    EXPECT_LT(changedPixels(still, landed, above), changedPixels(still, jumping, above) / 3) << "and has gone into it";
    EXPECT_EQ(field->getCatIcon()->getSeedId(), 3);
}

// The size limit counts bytes, not characters. The test measures the drawn text itself, so it also
// covers the way the smaller size reaches the label.
TEST_F(LandingPixelsTest, ANoticeTextOfMoreThanAHundredBytesIsDrawnSmaller)
{
    enterMainScene();
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(NoticeNewCatLayer::kReaderName, &NoticeNewCatLayer::createForReader);
    auto* notice = loader.createNode<NoticeNewCatLayer>(NoticeNewCatLayer::kLayoutName);
    ASSERT_NE(notice, nullptr);
    mainScene->addChild(notice, tama::TamaLayer::kPopupZOrder);
    auto* text = dynamic_cast<engine::Label*>(notice->findChildRecursive("DetailText"));
    ASSERT_NE(text, nullptr) << "the layout's text became a label";
    EXPECT_FLOAT_EQ(text->getLineHeight(), text->getFontSize() + 10.0f);
    const engine::Rect area = worldBox(text);
    // The search area is wider than the label by 40 on each side and taller by 60 above and below,
    // in case the text is drawn outside the label's own box.
    const engine::Rect around(area.getMinX() - 40, area.getMinY() - 60, area.size.width + 80, area.size.height + 120);
    // An empty notice is the reference: what differs from it later is the text alone.
    notice->showNotice("");
    const engine::Image empty = shoot();

    // Four short lines, so that nothing wraps: 31 + 31 + 31 + 7 = 100 bytes, then one more.
    const std::string line = "ねこねこねこねこねこ\n";
    const std::string hundred = line + line + line + "ねこ!";
    // Each kana takes three bytes in UTF-8, so five pairs and a newline make 31. The sum is
    // asserted because the limit is tested to the byte.
    ASSERT_EQ(hundred.size(), 100u);
    notice->showNotice(hundred);
    const engine::Rect kept = changedBox(empty, shoot("notice-100-bytes.png"), around);
    notice->showNotice(hundred + "!");
    const engine::Rect shrunk = changedBox(empty, shoot("notice-101-bytes.png"), around);
    ASSERT_GT(kept.size.height, 0.0f);
    ASSERT_GT(shrunk.size.height, 0.0f);
    // Both directions are measured: a text that had wrapped differently would change its height
    // and width by different factors.
    EXPECT_NEAR(shrunk.size.height / kept.size.height, 0.9, 0.04) << kept.size.height << " → " << shrunk.size.height;
    EXPECT_NEAR(shrunk.size.width / kept.size.width, 0.9, 0.04) << kept.size.width << " → " << shrunk.size.width;

    // The notice is reused: a short text after a long one is drawn at the full size again, and a
    // second long text does not shrink any further.
    notice->showNotice(hundred);
    EXPECT_NEAR(changedBox(empty, shoot(), around).size.height, kept.size.height, 2.0);
    notice->showNotice(hundred + "!");
    // Two long texts in a row, so a scale applied on top of the previous one would show here as
    // 0.81 of the full size.
    notice->showNotice(hundred + "!!");
    EXPECT_NEAR(changedBox(empty, shoot(), around).size.height, shrunk.size.height, 2.0);
}

} // namespace
