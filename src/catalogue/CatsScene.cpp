/*
 * Builds the scene of the cat list by loading its layout into a date layer, with the reader
 * registered beforehand so the loader can make the CatsLayer. Once the scene has fully appeared,
 * it reports the screen to analytics.
 */
#include "catalogue/CatsScene.h"

#include "app/GoogleAnalyticsTracker.h"
#include "catalogue/CatsLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* CatsScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(CatsScene::create());
    return scene;
}

CatsScene* CatsScene::create()
{
    return engine::createObject<CatsScene>();
}

bool CatsScene::init()
{
    if (!tama::DateLayer::init())
        return false;
    CatsLayer::registerReader();
    engine::Node* content = engine::LayoutLoader::getInstance().createNode(CatsLayer::kLayoutName);
    // The failure is logged and init still succeeds, leaving a date layer without the list.
    if (!content) {
        engine::log("cats: %s did not load", CatsLayer::kLayoutName);
        return true;
    }
    addChild(content);
    return true;
}

void CatsScene::onEnterTransitionDidFinish()
{
    tama::DateLayer::onEnterTransitionDidFinish();
    // Sent after the transition and not from init, so a scene that is built but never shown is not
    // counted.
    tama::GoogleAnalyticsTracker::sendScreen(kScreenName);
}
