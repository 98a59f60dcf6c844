/*
 * Wraps the album in an engine scene: createScene adds a new layer to it, and the layer's init
 * attaches the loaded layout. Failure to load the layout is logged without failing init, so the
 * scene still opens, only without its content.
 */
#include "album/AlbumScene.h"

#include "album/AlbumLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>

namespace {

engine::Node* makeAlbumScene()
{
    return AlbumScene::create();
}

} // namespace

AlbumScene* AlbumScene::create()
{
    return engine::createObject<AlbumScene>();
}

void AlbumScene::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("AlbumSceneReader", &makeAlbumScene);
}

bool AlbumScene::init()
{
    if (!DateLayer::init())
        return false;
    // Must come before createNode, which needs this reader to build the album layer named in the
    // layout.
    AlbumLayer::registerReader();
    if (engine::Node* root = engine::LayoutLoader::getInstance().createNode(kLayoutName))
        addChild(root);
    else
        engine::log("AlbumScene: %s could not be loaded", kLayoutName);
    return true;
}

engine::Scene* AlbumScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}
