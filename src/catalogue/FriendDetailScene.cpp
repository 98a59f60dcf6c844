/*
 * Builds the scene around a friend's page: init registers the layer's reader and then loads the
 * layout, in that order, because the loader needs the reader to create the custom layer.
 */
#include "catalogue/FriendDetailScene.h"

#include "catalogue/FriendDetailLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

engine::Scene* FriendDetailScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(FriendDetailScene::create());
    return scene;
}

FriendDetailScene* FriendDetailScene::create()
{
    return engine::createObject<FriendDetailScene>();
}

bool FriendDetailScene::init()
{
    if (!tama::DateLayer::init())
        return false;
    FriendDetailLayer::registerReader();
    engine::Node* content = engine::LayoutLoader::getInstance().createNode(FriendDetailLayer::kLayoutName);
    if (!content) {
        engine::log("FriendDetailScene: %s did not load", FriendDetailLayer::kLayoutName);
        // A layout that fails to load still leaves a working date layer, so init reports success.
        return true;
    }
    addChild(content);
    return true;
}
