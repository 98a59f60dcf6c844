/*
 * Builds the scene around the friend list and reports the screen to analytics once the transition
 * into it has ended. init registers the list's reader before loading the layout, since the loader
 * needs it to create the custom layer.
 */
#include "catalogue/FriendScene.h"

#include "app/GoogleAnalyticsTracker.h"
#include "catalogue/FriendLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* FriendScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(FriendScene::create());
    return scene;
}

FriendScene* FriendScene::create()
{
    return engine::createObject<FriendScene>();
}

bool FriendScene::init()
{
    if (!tama::DateLayer::init())
        return false;
    FriendLayer::registerReader();
    engine::Node* content = engine::LayoutLoader::getInstance().createNode(FriendLayer::kLayoutName);
    if (!content) {
        engine::log("FriendScene: %s did not load", FriendLayer::kLayoutName);
        // Without the list the scene still stands as a plain date layer, so a failed layout is
        // logged and not treated as a failed init.
        return true;
    }
    addChild(content);
    return true;
}

void FriendScene::onEnterTransitionDidFinish()
{
    tama::DateLayer::onEnterTransitionDidFinish();
    tama::GoogleAnalyticsTracker::sendScreen(kScreenName);
}
