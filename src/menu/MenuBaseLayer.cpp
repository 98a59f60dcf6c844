/*
 * Opens the common menu and turns the action code it reports into the matching popup, photo mode
 * or web page. Each popup's reader is registered just before its layout is loaded, and a layout
 * that cannot be created is skipped without a message. The menu, field help and review popups also
 * get a callback that leads back into this layer's virtual methods, which is how a scene changes
 * what happens.
 */
#include "menu/MenuBaseLayer.h"

#include "app/Display.h"
#include "app/NativeUtility.h"
#include "app/TamaLayer.h"
#include "protocol/Settings.h"
#include "menu/HelpHouseLayer.h"
#include "menu/HelpLayer.h"
#include "menu/MenuLayer.h"
#include "menu/ReviewLayer.h"
#include "menu/SettingLayer.h"

#include <engine/layout/LayoutLoader.h>

MenuBaseLayer* MenuBaseLayer::create()
{
    return engine::createObject<MenuBaseLayer>();
}

// For popups that report nothing back. The caller may ignore the result, because the node is
// already a child here; it is nullptr when nothing was added.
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
    // The callback is set before the menu is added, so it is in place before any entry can be
    // touched. It goes through the virtual onMenuClicked, so a scene's override sees the code
    // first.
    menu->setMenuCallback([this](int item) { onMenuClicked(item); });
    addChild(menu, tama::TamaLayer::kPopupZOrder);
    Display::adjustPosition(menu, false, 0.0f);
}

void MenuBaseLayer::onMenuClicked(int item)
{
    switch (item) {
    case MenuLayer::kPhotoMode:
        readyToTakePhoto();
        break;
    case MenuLayer::kFieldHelp:
        showFieldHelp();
        break;
    case MenuLayer::kHouseHelp:
        showHouseHelp();
        break;
    case MenuLayer::kSettings:
        showSetting();
        break;
    case MenuLayer::kReview:
        showReviewPop();
        break;
    case MenuLayer::kHouseApp:
        showHouseAd();
        break;
    default:
        break;
    }
}

void MenuBaseLayer::showFieldHelp()
{
    HelpLayer::registerReader();
    auto* help = engine::LayoutLoader::getInstance().createNode<HelpLayer>("help/HelpLayer.csb");
    if (!help)
        return;
    // The help book calls this on its first close as the tutorial, so later readings do not reach
    // the hook.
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
    // The reported gold amount is dropped: ReviewLayer has already added it to the save, and the
    // hook only needs to know that it changed.
    review->setCallback([this](int) { onReviewGot(); });
    addChild(review, tama::TamaLayer::kPopupZOrder);
}

void MenuBaseLayer::onReviewGot() {}

void MenuBaseLayer::showHouseAd()
{
    tama::NativeUtility::openUrl(tama::Settings::getInstance().getOtherAppUrl().c_str());
}
