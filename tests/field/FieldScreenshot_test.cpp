#include "SceneFixture.h"

#include "data/Settings.h"
#include "field/CatIcon.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/MainScene.h"

#include <engine/render/AnimationCache.h>
#include <engine/render/SdlRenderer.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>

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

} // namespace
