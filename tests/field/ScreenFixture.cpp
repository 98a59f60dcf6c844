#include "ScreenFixture.h"

#include "protocol/Settings.h"

#include <engine/render/AnimationCache.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Node.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

void ScreenFixture::SetUp()
{
    SceneFixture::SetUp();
    renderer = engine::SdlRenderer::createHeadless(640, 1136);
    ASSERT_TRUE(renderer);
    director.setRenderer(renderer.get());
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    const auto key = tama::Settings::getInstance().getAtlasKeyParts();
    // The key parts go in before the first atlas is loaded, because the texture cache needs them
    // to read encrypted pictures.
    for (int part = 0; part < 4; ++part)
        textures.setEncryptionKeyPart(part, key[static_cast<std::size_t>(part)]);
    for (const char* atlas : {"pack1.plist", "pack2.plist", "cats/cat1.plist", "cats/cat2.plist", "friend/friends1.plist"})
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
    // The fixture's stand-in animations and field pictures would show as blanks.
    engine::AnimationCache::getInstance().removeAllAnimations();
    for (int row = 1; row <= 3; ++row)
        textures.removeTextureForKey("main/field" + std::to_string(row) + ".png");
}

void ScreenFixture::TearDown()
{
    director.setRenderer(nullptr);
    SceneFixture::TearDown();
    engine::TextureCache::getInstance().clearEncryptionKey();
    renderer.reset();
}

engine::Image ScreenFixture::shoot(const std::string& name)
{
    // The scene moves on by a frame with each shot, so two shots in a row show different moments.
    director.step(1.0f / 60.0f);
    engine::Image image = renderer->readOutput();
    if (!name.empty()) {
        const std::filesystem::path folder = std::filesystem::path(NYAMORI_BINARY_DIR) / "screens";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(image.savePng((folder / name).string()));
    }
    return image;
}

void ScreenFixture::stepUndrawn(double seconds)
{
    director.setRenderer(nullptr);
    stepSeconds(seconds);
    director.setRenderer(renderer.get());
}

engine::Color4B ScreenFixture::pixelAt(const engine::Image& image, float x, float y)
{
    const int px = std::clamp(static_cast<int>(x), 0, image.getWidth() - 1);
    // Image rows count from the top and design points from the bottom: y = 0 reads row 1135, while
    // y = 1136 gives row -1, which is clamped to 0.
    const int py = std::clamp(image.getHeight() - 1 - static_cast<int>(y), 0, image.getHeight() - 1);
    return image.getPixel(px, py);
}

int ScreenFixture::changedPixels(const engine::Image& a, const engine::Image& b, const engine::Rect& area)
{
    int changed = 0;
    for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
        for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
            const engine::Color4B p = pixelAt(a, static_cast<float>(x), static_cast<float>(y));
            const engine::Color4B q = pixelAt(b, static_cast<float>(x), static_cast<float>(y));
            // Alpha is ignored and the limit is strict: channel differences of 10, 10 and 10 add
            // up to 30 and do not count, 11, 10 and 10 do.
            changed += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) > 30 ? 1 : 0;
        }
    return changed;
}

engine::Rect ScreenFixture::worldBox(const engine::Node* node)
{
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent)
        return box;
    // The bounding box is in the parent's space, so the parent converts it; min and abs keep the
    // size positive when a negative scale swaps the corners.
    const engine::Vec2 a = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 b = parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}
