/*
 * Prepares the caches, layouts and random numbers that the field tests need, and empties the
 * shared caches again afterwards. Blank pictures are registered under the names the field code
 * looks up, while the layouts come from the build's own resource folder. Frames have to be in the
 * cache before the animations that use them, and everything has to be in place before a test adds
 * a field layer.
 */
#include "FieldFixture.h"

#include "field/FieldLayer.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/Image.h>
#include <engine/render/SpriteFrame.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/util/Random.h>

#include <cstdio>

void FieldFixture::SetUp()
{
    AppFixture::SetUp();
    // A fixed seed makes the random draws of a test the same in each run.
    engine::randomSeed(20261223);
    // The real layouts of the build; a layout problem fails the test.
    engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_BINARY_DIR) + "/res"});
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.purge();
    // Each problem is recorded as a non-fatal failure, so the test goes on and can report several
    // of them.
    loader.setStrictMode([](const std::string& problem) { ADD_FAILURE() << problem; });
    for (int row = 1; row <= 3; ++row) {
        char name[32];
        std::snprintf(name, sizeof(name), "main/field%d.png", row);
        // Rows count from 1 and the size arrays from 0, so field1.png gets 260 by 150.
        addImage(name, kFieldWidth[row - 1], kFieldHeight[row - 1]);
        std::snprintf(name, sizeof(name), "main/marker%d.png", row);
        addImage(name, 100.0f, 60.0f);
    }
    addImage("common/marker_shooting.png", 80.0f, 80.0f);
    addFrame("icon_mask.png", kIconSize, kIconSize);
    addFrame("icon_water01.png", kIconSize, kIconSize);
    addFrame("lure1.png", 20.0f, 40.0f);
    addFrame("lure2.png", 20.0f, 40.0f);
    addFrame("signal1.png", 30.0f, 30.0f);
    addFrame("signal2.png", 30.0f, 30.0f);
    addFrame("water1.png", 60.0f, 60.0f);
    addFrame("neko_come1.png", 100.0f, 100.0f);
    addFrame("kage1.png", 80.0f, 80.0f);
    addFrame("kage2.png", 80.0f, 80.0f);
    addFrame("kirakira1.png", 100.0f, 100.0f);
    for (int face = 1; face <= 3; ++face) {
        char name[32];
        std::snprintf(name, sizeof(name), "icon03_%d.png", face);
        addFrame(name, 100.0f, 100.0f);
    }
    // These look their frames up by name, so they must stay below the addFrame() calls.
    addAnimation("lure_shaking", "lure1.png", "lure2.png");
    addAnimation("lure_notice", "signal1.png", "signal2.png");
    addAnimation("friend_coming", "kage1.png", "kage2.png");
}

void FieldFixture::TearDown()
{
    // The handler is taken out first, so nothing loaded later is reported as a failure of this
    // test.
    engine::LayoutLoader::getInstance().setStrictMode({});
    AppFixture::TearDown();
    engine::FileUtils::getInstance().setSearchPaths({});
    // The caches are singletons and outlive the test; what stays in them would be found by the
    // next one. They are emptied from user to used: animations hold frames, and frames hold
    // textures.
    engine::AnimationCache::getInstance().removeAllAnimations();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}

// The texture is cached under the plain name, so a later request for that name finds it without a
// picture file. Fractions of a point are cut off.
void FieldFixture::addImage(const std::string& name, float width, float height)
{
    engine::TextureCache::getInstance().addImage(engine::Image(static_cast<int>(width), static_cast<int>(height)),
                                                 name);
}

void FieldFixture::addFrame(const std::string& name, float width, float height)
{
    // The prefix keeps this texture apart from an image that addImage() stores under the same
    // name.
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(
        engine::Image(static_cast<int>(width), static_cast<int>(height)), "frame:" + name);
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, width, height));
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

// Both frames must already be in the sprite frame cache.
void FieldFixture::addAnimation(const std::string& name, const std::string& frame1, const std::string& frame2)
{
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(
        {frames.getSpriteFrameByName(frame1), frames.getSpriteFrameByName(frame2)}, 0.1f, 1);
    engine::AnimationCache::getInstance().addAnimation(animation, name);
}

// The scene keeps the layer, and adding it lets the fields read the save. Save data and clock must
// therefore be set before this call if the fields are to load them.
FieldLayer* FieldFixture::addFieldLayer()
{
    FieldLayer* layer = FieldLayer::create();
    scene->addChild(layer);
    return layer;
}
