/*
 * Registers plain textures in the shared sprite frame cache under the names that cats and kittens
 * are looked up by, and puts single cats on stage for tests that need no whole house. A cat's
 * frames must be registered with addCatFrames before addHouseCat, because the sprite is created
 * from a frame name. stepUntilDoneEating then drives the director in fixed frames.
 */
#include "HouseFixture.h"

#include "data/GameData.h"
#include "house/HouseCatSprite.h"

#include <engine/render/AnimationCache.h>
#include <engine/render/Image.h>
#include <engine/render/SpriteFrame.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/Texture2D.h>

#include <cstdio>

namespace {

void addFrame(const std::string& name, int width, int height)
{
    engine::Texture2D* texture = engine::Texture2D::createWithImage(engine::Image(width, height));
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
        texture, engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

} // namespace

void HouseFixture::TearDown()
{
    AppFixture::TearDown();
    // The frame and animation caches are singletons that outlive a test, so both are emptied here;
    // otherwise the next test would still find these frames.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::AnimationCache::getInstance().removeAllAnimations();
}

void HouseFixture::addCatFrames(const std::vector<int>& catIds)
{
    char name[96];
    for (int catId : catIds) {
        const std::string file = engine::lookup(gameData->getCatData(catId), "filename").asString();
        for (int k = 1; k <= 3; ++k) {
            std::snprintf(name, sizeof(name), "%s_a%d.png", file.c_str(), k);
            addFrame(name, 100, 120);
        }
        for (int k = 1; k <= 4; ++k) {
            std::snprintf(name, sizeof(name), "%s_b%d.png", file.c_str(), k);
            addFrame(name, 100, 120);
        }
        for (int k = 1; k <= 2; ++k) {
            std::snprintf(name, sizeof(name), "coneco%d_a%d.png", catId, k);
            addFrame(name, 40, 40);
        }
        std::snprintf(name, sizeof(name), "birth_coneko%d.png", catId);
        addFrame(name, 60, 60);
    }
}

HouseCatSprite* HouseFixture::addHouseCat(int catId)
{
    engine::Node* slot = engine::Node::create();
    slot->setPosition(320.0f, 500.0f);
    scene->addChild(slot);
    HouseCatSprite* cat = HouseCatSprite::createWithSpriteFrameName(gameData->getCatImageName(catId));
    cat->setName("CAT");
    cat->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    cat->setCatId(catId);
    // The slot already hangs in the scene and the cat has its id by now, so this call is what
    // enters a fully set up cat.
    slot->addChild(cat);
    return cat;
}

double HouseFixture::stepUntilDoneEating(HouseCatSprite* cat, double limit)
{
    double elapsed = 0.0;
    // The loop also ends at the limit with the cat still eating, so a caller that must tell a
    // finished meal from a timeout has to ask isEating() again. A cat that is not eating gives 0.
    while (cat->isEating() && elapsed < limit) {
        director.step(1.0f / 60.0f);
        elapsed += 1.0 / 60.0;
    }
    return elapsed;
}
