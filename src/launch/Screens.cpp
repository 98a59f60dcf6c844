/*
 * Ties each screen name of SceneFlow to the static createScene of its class, so that code asking
 * for a screen by name needs no header of that screen.
 */
#include "launch/Screens.h"

#include "album/AlbumDetailScene.h"
#include "album/AlbumScene.h"
#include "catalogue/CatDetailScene.h"
#include "catalogue/CatsScene.h"
#include "catalogue/FriendDetailScene.h"
#include "catalogue/FriendScene.h"
#include "field/MainScene.h"
#include "gacha/GachaScene.h"
#include "house/HouseScene.h"
#include "map/MapScene.h"
#include "scene/SceneFlow.h"
#include "shop/HouseThemeScene.h"
#include "shop/PurchaseScene.h"
#include "shop/ShopScene.h"

// A value added to SceneFlow::Screen needs its own line here, with the include of its class.
void registerScreens()
{
    using Screen = SceneFlow::Screen;
    // The address of the maker is handed over, not its result: no scene is built during
    // registration, so this can run before the first scene exists.
    SceneFlow::registerScreen(Screen::Main, &MainScene::createScene);
    SceneFlow::registerScreen(Screen::House, &HouseScene::createScene);
    SceneFlow::registerScreen(Screen::Gacha, &GachaScene::createScene);
    SceneFlow::registerScreen(Screen::Map, &MapScene::createScene);
    SceneFlow::registerScreen(Screen::Shop, &ShopScene::createScene);
    SceneFlow::registerScreen(Screen::Purchase, &PurchaseScene::createScene);
    SceneFlow::registerScreen(Screen::HouseTheme, &HouseThemeScene::createScene);
    SceneFlow::registerScreen(Screen::Album, &AlbumScene::createScene);
    SceneFlow::registerScreen(Screen::AlbumDetail, &AlbumDetailScene::createScene);
    SceneFlow::registerScreen(Screen::Cats, &CatsScene::createScene);
    SceneFlow::registerScreen(Screen::CatDetail, &CatDetailScene::createScene);
    SceneFlow::registerScreen(Screen::Friends, &FriendScene::createScene);
    SceneFlow::registerScreen(Screen::FriendDetail, &FriendDetailScene::createScene);
}
