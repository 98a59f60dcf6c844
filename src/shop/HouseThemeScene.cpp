/*
 * Puts the house theme list on top of the ordinary theme scene the first time the scene is
 * entered.
 */
#include "shop/HouseThemeScene.h"

#include "shop/HouseThemeLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* HouseThemeScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(HouseThemeScene::create());
    return scene;
}

HouseThemeScene* HouseThemeScene::create()
{
    return engine::createObject<HouseThemeScene>();
}

void HouseThemeScene::onEnter()
{
    ThemeScene::onEnter();
    // onEnter can run again for the same scene; the root is named after its layout below, so this
    // check finds it and no second list is added.
    if (getChildByName(kHouseLayoutName))
        return;
    // The field list below only shows through where the house list has nothing; it takes no taps.
    if (engine::Node* fieldList = findChildRecursive(kLayerName))
        fieldList->setVisible(false);
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // The reader is registered before createNode, which needs it to build the HouseThemeLayer in
    // the layout.
    loader.registerReader(HouseThemeLayer::kReaderName, []() -> engine::Node* { return HouseThemeLayer::create(); });
    if (engine::Node* root = loader.createNode(kHouseLayoutName)) {
        root->setName(kHouseLayoutName);
        addChild(root);
    }
}
