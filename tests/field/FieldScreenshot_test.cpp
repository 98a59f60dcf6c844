/*
 * Draws the field and its popups through the headless renderer and keeps the pictures as PNG
 * files, while checking that something real is on them. Each test brings the main scene into a
 * state by the calls the game itself uses, steps time to the moment of interest, and reads the
 * pixels of the shot. The checks are coarse, counting colours or changed pixels, so that the
 * pictures can alter in detail without failing them. Video results are reported by hand, in the
 * order a watched video would send them.
 */
#include "ScreenFixture.h"

#include "field/CatIcon.h"
#include "field/CatPanel.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/MainScene.h"
#include "field/SeedPopLayer.h"

#include <set>

namespace {

// The field as the player sees it, kept as build/screens/*.png for people to look at.
class FieldScreenshotTest : public ScreenFixture {};

// A fishing field is drawn in two states at once here: four seeds still counting down, and two
// whose cat has been caught.
TEST_F(FieldScreenshotTest, SixPlantedFields)
{
    enterMainScene();
    FieldLayer* layer = mainScene->getFieldLayer();
    // Indexed by tag - 1, so field 1 gets seed 3 and field 2 gets seed 1; no seed is used twice.
    const int seeds[] = {3, 1, 2, 4, 5, 6};
    for (int tag = 1; tag <= 6; ++tag) {
        FieldSprite* field = layer->getFieldByTag(tag);
        field->plant(seeds[tag - 1]);
        field->showWaterDropping();
    }
    // Two of them have caught something.
    for (int tag : {2, 5}) {
        // With 1 left on the countdown, the single one-second step below takes it to 0, which is
        // when the field gets its cat.
        layer->getFieldByTag(tag)->getCatIcon()->setAtmosphere(1);
        layer->getFieldByTag(tag)->onStep(1.0f);
    }
    stepSeconds(2.0);
    const engine::Image image = shoot("field-six-planted.png");
    ASSERT_EQ(image.getWidth(), 640);
    // Something is drawn across the screen: many distinct colours, not a blank.
    std::set<std::uint32_t> colours;
    // A grid of every sixteenth pixel is enough to tell a picture from a blank, and at a width of
    // 640 it reads only 40 points a row.
    for (int y = 0; y < image.getHeight(); y += 16)
        for (int x = 0; x < image.getWidth(); x += 16) {
            const engine::Color4B c = image.getPixel(x, y);
            // Red, green and blue are packed into one number so that the set counts distinct
            // colours; alpha is left out.
            colours.insert((std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
        }
    EXPECT_GT(colours.size(), 50u);
}

TEST_F(FieldScreenshotTest, TheSeedPopupWithItsPanelsAndTheVideoNoticeInEveryLanguage)
{
    installHostWithVideoReady();
    // Several friendly cats fill the popup's panels, so the languages are compared on a full page.
    for (int id : {1, 2, 4, 12, 20})
        userData->addCatCropNumber(id, 1000);
    for (int language = 1; language <= 3; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        userData->setLanguageCode(language);
        enterMainScene();
        mainScene->openSeedPop();
        auto* popup = dynamic_cast<SeedPopLayer*>(mainScene->getChildByName("SeedPopayer"));
        ASSERT_NE(popup, nullptr);
        popup->onClick(popup->getPanel(1));
        // The notice stays hidden for the popup's first 5 seconds. The first shot at about 4.8 s
        // is taken without it, the second near 5.6 s with the notice faded in.
        stepUndrawn(4.8);
        const engine::Image before = shoot("seed-popup-" + std::to_string(language) + "-quiet.png");
        stepUndrawn(0.8);
        const engine::Image noticed = shoot("seed-popup-" + std::to_string(language) + ".png");
        engine::Node* notice = popup->findChildRecursive("Notice");
        ASSERT_TRUE(notice->isVisible());
        const engine::Rect where = worldBox(notice);
        // Changed pixels must cover a third of the notice's box; a notice hidden behind the popup
        // would change almost none.
        EXPECT_GT(changedPixels(before, noticed, where), static_cast<int>(where.size.width * where.size.height / 3))
            << "the notice is drawn over the popup";
        mainScene->closeSeedPop();
        stepUndrawn(0.1);
    }
    // The language is put back to 1, the value the loop started with.
    userData->setLanguageCode(1);
}

TEST_F(FieldScreenshotTest, ThePresentOfAWatchedVideoShowsTheGoldItPays)
{
    // While the video pays, its button gives way to a picture of what the player gets: gold fish
    // and how many, drawn over the popup, not a bare patch of one colour.
    installHostWithVideoReady();
    enterMainScene();
    mainScene->openSeedPop();
    auto* popup = dynamic_cast<SeedPopLayer*>(mainScene->getChildByName("SeedPopayer"));
    ASSERT_NE(popup, nullptr);
    stepUndrawn(0.5);
    popup->onGoShop(popup->findChildRecursive("VideoAdButton"));
    // Result 5 grants the reward and shows the present. Result 7, the closing of the video, is
    // held back because it would start lifting the present away.
    videoReports(3);
    videoReports(5);
    engine::Node* present = popup->findChildRecursive("Present");
    ASSERT_TRUE(present->isVisible());
    const engine::Image image = shoot("seed-popup-video-present.png");
    const engine::Rect where = worldBox(present);
    std::set<std::uint32_t> colours;
    int gold = 0;
    // World y grows upwards and image rows grow downwards, so the box is flipped on the height of
    // 1136: a top edge at y 700 becomes row 436.
    for (int y = static_cast<int>(1136.0f - where.getMaxY()); y < static_cast<int>(1136.0f - where.getMinY()); ++y)
        for (int x = static_cast<int>(where.getMinX()); x < static_cast<int>(where.getMaxX()); ++x) {
            const engine::Color4B c = image.getPixel(x, y);
            colours.insert((std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
            // Counts a pixel as gold when red is strong, green is between 141 and 214 and blue is
            // below 110; white fails on green and blue.
            gold += (c.r > 200 && c.g > 140 && c.g < 215 && c.b < 110) ? 1 : 0;
        }
    EXPECT_GT(colours.size(), 40u) << "a picture, not a plain square";
    // A twentieth of the box is enough, since the fish share it with the number and the
    // background.
    EXPECT_GT(gold, static_cast<int>(where.size.width * where.size.height / 20)) << "the gold fish it pays";
}

} // namespace
