/*
 * Opens popups over the current scene and switches to other scenes. The menu popup reports an item
 * number, and onMenuClicked turns it into an action that adds another popup as a child of this
 * layer, opens a URL or replaces the running scene with a 0.2 second fade. A popup's reader is
 * registered before its layout is loaded, because the loader builds the popup through that reader.
 */
#include "field/MenuBaseLayer.h"

#include "app/Display.h"
#include "app/NativeUtility.h"
#include "app/TamaLayer.h"
#include "data/Settings.h"
#include "menu/HelpHouseLayer.h"
#include "menu/HelpLayer.h"
#include "menu/MenuLayer.h"
#include "menu/ReviewLayer.h"
#include "menu/SettingLayer.h"
#include "shop/HouseThemeScene.h"
#include "shop/ShopScene.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>

MenuBaseLayer* MenuBaseLayer::create()
{
    return engine::createObject<MenuBaseLayer>();
}

// Returns null and adds nothing when the layout does not load. A layout with its own reader needs
// that reader registered before this call, as showHouseHelp and showSetting do.
engine::Node* MenuBaseLayer::addPopupLayout(const std::string& layoutName)
{
    engine::Node* node = engine::LayoutLoader::getInstance().createNode(layoutName);
    if (node)
        addChild(node, tama::TamaLayer::kPopupZOrder);
    return node;
}

void MenuBaseLayer::showMenu()
{
    MenuLayer::registerReader();
    auto* menu = engine::LayoutLoader::getInstance().createNode<MenuLayer>("menu/MenuLayer.csb");
    if (!menu)
        return;
    menu->setItemCallback([this](int item) { onMenuClicked(item); });
    addChild(menu, tama::TamaLayer::kPopupZOrder);
    Display::adjustPosition(menu, false, 0.0f);
}

// The numbers must stay in step with those the menu sends. For example, 2 adds the house help over
// this layer, while 6 replaces the whole scene with the shop. A number outside 0 to 7 does
// nothing.
void MenuBaseLayer::onMenuClicked(int item)
{
    switch (item) {
    case 0:
        readyToTakePhoto();
        break;
    case 1:
        showFieldHelp();
        break;
    case 2:
        showHouseHelp();
        break;
    case 3:
        showSetting();
        break;
    case 4:
        showReviewPop();
        break;
    case 5:
        showHouseAd();
        break;
    case 6:
        goShop();
        break;
    case 7:
        showThemes();
        break;
    default:
        break;
    }
}

void MenuBaseLayer::goShop()
{
    engine::Director::getInstance().replaceScene(engine::TransitionFade::create(0.2f, ShopScene::createScene()));
}

void MenuBaseLayer::showThemes()
{
    engine::Director::getInstance().replaceScene(engine::TransitionFade::create(0.2f, HouseThemeScene::createScene()));
}

void MenuBaseLayer::showFieldHelp()
{
    HelpLayer::registerReader();
    auto* help = engine::LayoutLoader::getInstance().createNode<HelpLayer>("help/HelpLayer.csb");
    if (!help)
        return;
    // The callback has to be set on the typed popup, so this method loads the layout itself and
    // does not go through addPopupLayout.
    help->setCallback([this] { onFirstFieldHelpDone(); });
    addChild(help, tama::TamaLayer::kPopupZOrder);
}

void MenuBaseLayer::onFirstFieldHelpDone() {}

void MenuBaseLayer::showHouseHelp()
{
    HelpHouseLayer::registerReader();
    addPopupLayout("help/HelpHouseLayer.csb");
}

void MenuBaseLayer::showSetting()
{
    SettingLayer::registerReader();
    addPopupLayout("setting/SettingLayer.csb");
}

void MenuBaseLayer::showReviewPop()
{
    ReviewLayer::registerReader();
    auto* review = engine::LayoutLoader::getInstance().createNode<ReviewLayer>("menu/ReviewLayer.csb");
    if (!review)
        return;
    review->setCallback([this] { onReviewGot(); });
    addChild(review, tama::TamaLayer::kPopupZOrder);
}

void MenuBaseLayer::onReviewGot() {}

void MenuBaseLayer::showHouseAd()
{
    tama::NativeUtility::openUrl(tama::Settings::getInstance().getOtherAppUrl().c_str());
}
