/*
 * Wraps the album detail in an engine scene: createScene puts a new layer into it, and that
 * layer's init loads the layout as its child. A layout that can't be loaded is only logged, so
 * init still succeeds and the scene opens without it.
 */
#include "album/AlbumDetailScene.h"

#include "album/AlbumDetailLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

namespace {

engine::Node* makeAlbumDetailScene()
{
    return AlbumDetailScene::create();
}

} // namespace

AlbumDetailScene* AlbumDetailScene::create()
{
    return engine::createObject<AlbumDetailScene>();
}

void AlbumDetailScene::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("AlbumDetailSceneReader", &makeAlbumDetailScene);
}

bool AlbumDetailScene::init()
{
    if (!DateLayer::init())
        return false;
    // The layout names this reader for its inner layer, so it has to be registered before
    // createNode reads the file.
    AlbumDetailLayer::registerReader();
    if (engine::Node* root = engine::LayoutLoader::getInstance().createNode(kLayoutName))
        addChild(root);
    else
        engine::log("AlbumDetailScene: %s could not be loaded", kLayoutName);
    return true;
}

engine::Scene* AlbumDetailScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}
