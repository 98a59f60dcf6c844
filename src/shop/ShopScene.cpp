/*
 * Builds the shop screen as a layer inside a plain engine scene, loads its content from the layout
 * and reports the screen view once the entering transition is over.
 */
#include "shop/ShopScene.h"

#include "app/GoogleAnalyticsTracker.h"
#include "shop/ShopLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* ShopScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(ShopScene::create());
    return scene;
}

ShopScene* ShopScene::create()
{
    return engine::createObject<ShopScene>();
}

bool ShopScene::init()
{
    if (!tama::DateLayer::init())
        return false;
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // The reader has to be registered before createNode, which needs it to build the ShopLayer
    // named in the layout.
    loader.registerReader(ShopLayer::kReaderName, []() -> engine::Node* { return ShopLayer::create(); });
    if (engine::Node* root = loader.createNode(kLayoutName))
        addChild(root);
    return true;
}

void ShopScene::onEnterTransitionDidFinish()
{
    tama::DateLayer::onEnterTransitionDidFinish();
    tama::GoogleAnalyticsTracker::sendScreen("SHOP");
}
