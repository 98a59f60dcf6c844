/*
 * Builds the field-theme screen by loading a layout into a layer and wrapping that layer in a
 * scene.
 */
#include "shop/ThemeScene.h"

#include "shop/ThemeLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* ThemeScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(ThemeScene::create());
    return scene;
}

ThemeScene* ThemeScene::create()
{
    return engine::createObject<ThemeScene>();
}

bool ThemeScene::init()
{
    if (!tama::DateLayer::init())
        return false;
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // Registered before createNode, which needs the reader to build the layout's ThemeLayer.
    loader.registerReader(ThemeLayer::kReaderName, []() -> engine::Node* { return ThemeLayer::create(); });
    // A layout that fails to load leaves the layer without it, yet init still succeeds.
    if (engine::Node* root = loader.createNode(kLayoutName))
        addChild(root);
    return true;
}
