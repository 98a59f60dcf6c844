#pragma once

#include "album/CameraLayer.h"

// The common menu of the main, house and gacha scenes: the menu popup and what its items open
// (photo mode, field help, house help, settings, the review request, the maker's other app), with
// hooks a scene may override. Main thread only.
class MenuBaseLayer : public CameraLayer {
public:
    static MenuBaseLayer* create();

    // "menu/MenuLayer.csb" at z-order 6, reporting its action codes to onMenuClicked.
    virtual void showMenu();
    // The menu's action codes (MenuLayer::kPhotoMode ...): 0 photo mode, 1 field help, 2 house
    // help, 3 settings, 4 review, 5 the other app; others nothing.
    virtual void onMenuClicked(int item);
    virtual void showFieldHelp();
    // Empty here; the main scene checks the login bonus after the first help.
    virtual void onFirstFieldHelpDone();
    virtual void showHouseHelp();
    virtual void showSetting();
    virtual void showReviewPop();
    // Empty here; the main scene refreshes its header.
    virtual void onReviewGot();
    // The store page of the maker's other app (setting "other_app_url") through the host.
    virtual void showHouseAd();

    // Adds a popup layout at z-order 6; nullptr when the layout is missing.
    engine::Node* addPopupLayout(const std::string& layoutName);
};
