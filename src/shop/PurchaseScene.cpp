/*
 * Wraps a layout-built purchase layer in an engine scene and reports the screen view once the
 * transition has finished.
 */
#include "shop/PurchaseScene.h"

#include "app/GoogleAnalyticsTracker.h"
#include "shop/PurchaseLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* PurchaseScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(PurchaseScene::create());
    return scene;
}

PurchaseScene* PurchaseScene::create()
{
    return engine::createObject<PurchaseScene>();
}

bool PurchaseScene::init()
{
    if (!tama::DateLayer::init())
        return false;
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // Registration comes before loading, since the loader needs the reader to create the
    // PurchaseLayer named in the layout. A layout that fails to load leaves the scene empty, but
    // init still succeeds.
    loader.registerReader(PurchaseLayer::kReaderName, []() -> engine::Node* { return PurchaseLayer::create(); });
    if (engine::Node* root = loader.createNode(kLayoutName))
        addChild(root);
    return true;
}

void PurchaseScene::onEnterTransitionDidFinish()
{
    tama::DateLayer::onEnterTransitionDidFinish();
    tama::GoogleAnalyticsTracker::sendScreen("PURCHASE");
}
