#include "SceneFixture.h"

#include "data/Settings.h"
#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/CatPanel.h"
#include "field/MainScene.h"
#include "field/SeedPopLayer.h"

#include <engine/render/AnimationCache.h>
#include <engine/render/SdlRenderer.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

namespace {

// The field as the player sees it, drawn by the headless renderer with the generated atlases, and
// kept as build/screens/*.png for people to look at.
class FieldScreenshotTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        renderer = engine::SdlRenderer::createHeadless(640, 1136);
        ASSERT_TRUE(renderer);
        director.setRenderer(renderer.get());
        engine::TextureCache& textures = engine::TextureCache::getInstance();
        const auto key = tama::Settings::getInstance().getAtlasKeyParts();
        for (int part = 0; part < 4; ++part)
            textures.setEncryptionKeyPart(part, key[static_cast<std::size_t>(part)]);
        for (const char* atlas : {"pack1.plist", "pack2.plist", "cats/cat1.plist", "cats/cat2.plist"})
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
        // The fixture's stand-in animations would show its blank frames.
        engine::AnimationCache::getInstance().removeAllAnimations();
    }
    void TearDown() override
    {
        director.setRenderer(nullptr);
        SceneFixture::TearDown();
        engine::TextureCache::getInstance().clearEncryptionKey();
        renderer.reset();
    }
    engine::Image shoot(const std::string& name)
    {
        director.step(1.0f / 60.0f);
        engine::Image image = renderer->readOutput();
        const std::filesystem::path folder = std::filesystem::path(NYAMORI_BINARY_DIR) / "screens";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(image.savePng((folder / name).string()));
        return image;
    }

    // Steps without drawing every frame (the software renderer is slow); shoot() draws.
    void stepUndrawn(double seconds)
    {
        director.setRenderer(nullptr);
        stepSeconds(seconds);
        director.setRenderer(renderer.get());
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(FieldScreenshotTest, SixPlantedFields)
{
    // The pictures of the fields come from the generator, not from the fixture's stand-ins.
    for (int row = 1; row <= 3; ++row)
        engine::TextureCache::getInstance().removeTextureForKey("main/field" + std::to_string(row) + ".png");
    enterMainScene();
    FieldLayer* layer = mainScene->getFieldLayer();
    const int seeds[] = {3, 1, 2, 4, 5, 6};
    for (int tag = 1; tag <= 6; ++tag) {
        FieldSprite* field = layer->getFieldByTag(tag);
        field->plant(seeds[tag - 1]);
        field->showWaterDropping();
    }
    // Two of them have caught something.
    for (int tag : {2, 5}) {
        layer->getFieldByTag(tag)->getCatIcon()->setAtmosphere(1);
        layer->getFieldByTag(tag)->onStep(1.0f);
    }
    stepSeconds(2.0);
    const engine::Image image = shoot("field-six-planted.png");
    ASSERT_EQ(image.getWidth(), 640);
    // Something is drawn across the screen: many distinct colours, not a blank.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.getHeight(); y += 16)
        for (int x = 0; x < image.getWidth(); x += 16) {
            const engine::Color4B c = image.getPixel(x, y);
            colours.insert((std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
        }
    EXPECT_GT(colours.size(), 50u);
}

// How many pixels of the design rectangle differ between two shots of the screen (design points,
// y up; the shots are the design size).
int changedPixels(const engine::Image& a, const engine::Image& b, const engine::Rect& area)
{
    int changed = 0;
    for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
        for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
            const engine::Color4B p = a.getPixel(x, a.getHeight() - 1 - y);
            const engine::Color4B q = b.getPixel(x, b.getHeight() - 1 - y);
            changed += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) > 30 ? 1 : 0;
        }
    return changed;
}

TEST_F(FieldScreenshotTest, TheSeedPopupWithItsPanelsAndTheVideoNoticeInEveryLanguage)
{
    installHostWithVideoReady();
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
        stepUndrawn(4.8);
        const engine::Image before = shoot("seed-popup-" + std::to_string(language) + "-quiet.png");
        stepUndrawn(0.8);
        const engine::Image noticed = shoot("seed-popup-" + std::to_string(language) + ".png");
        engine::Node* notice = popup->findChildRecursive("Notice");
        ASSERT_TRUE(notice->isVisible());
        const engine::Rect box = notice->getBoundingBox();
        const engine::Vec2 low = notice->getParent()->convertToWorldSpace(box.origin);
        const engine::Vec2 high = notice->getParent()->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
        const engine::Rect where(low.x, low.y, high.x - low.x, high.y - low.y);
        EXPECT_GT(changedPixels(before, noticed, where), static_cast<int>(where.size.width * where.size.height / 3))
            << "the notice is drawn over the popup";
        mainScene->closeSeedPop();
        stepUndrawn(0.1);
    }
    userData->setLanguageCode(1);
}

} // namespace
