/*
 * Builds the scene of a cat's page by adding the loaded detail layout to a date layer. The layer's
 * reader is registered before the layout is loaded, because the loader makes the layer through it.
 */
#include "catalogue/CatDetailScene.h"

#include "catalogue/CatDetailLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* CatDetailScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(CatDetailScene::create());
    return scene;
}

CatDetailScene* CatDetailScene::create()
{
    return engine::createObject<CatDetailScene>();
}

bool CatDetailScene::init()
{
    if (!tama::DateLayer::init())
        return false;
    CatDetailLayer::registerReader();
    engine::Node* content = engine::LayoutLoader::getInstance().createNode(CatDetailLayer::kLayoutName);
    if (!content) {
        engine::log("CatDetailScene: %s did not load", CatDetailLayer::kLayoutName);
        // A layout that fails to load is logged but not treated as a failed init, so the date
        // layer stays usable without the page.
        return true;
    }
    addChild(content);
    return true;
}
