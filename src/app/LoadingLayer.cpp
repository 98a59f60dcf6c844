#include "app/LoadingLayer.h"

#include "app/Display.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/Sprite.h>
#include <engine/scene/LayerColor.h>

LoadingLayer* LoadingLayer::create()
{
    return engine::createObject<LoadingLayer>();
}

bool LoadingLayer::init()
{
    if (!tama::TouchLayer::init())
        return false;
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kBackdropOpacity)));
    return true;
}

void LoadingLayer::onEnter()
{
    tama::TouchLayer::onEnter();
    if (engine::Sprite* spinner = engine::Sprite::createWithSpriteFrameName(kFirstFrame)) {
        spinner->setPosition(Display::getCenter());
        addChild(spinner);
        if (engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation(kAnimationName))
            spinner->runAction(engine::Repeat::create(engine::Animate::create(animation), kAnimationRepeats));
    }
    // Timed on the layer itself rather than at the end of the animation, so that the overlay goes
    // after 270 s even when the art or the animation is missing.
    runAction(engine::Sequence::create(engine::DelayTime::create(kSelfRemovalSeconds), engine::RemoveSelf::create(true)));
}
