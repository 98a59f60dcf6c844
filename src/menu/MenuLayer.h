#pragma once

#include "app/TouchLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

namespace engine {
class Scene;
} // namespace engine

// The menu popup that the main and the house scene open (made from "menu/MenuLayer.csb", reader
// "MenuLayerReader"; a TouchLayer, so nothing below reacts while it is up). Its entries act on
// touch end: the cat and friend books, the album, the shop, the house themes and the gacha
// replace the scene through a 0.2 s fade; the settings, the review reward and the other app's
// advertisement are reported to the owner as action codes (3, 4, 5; 0 asks for photo mode) and
// the menu removes itself; the help asks "help/HelpSelectionLayer.csb" which book to open and
// reports choice c as c + 1. "ReviewButton" shows only while the review reward is open and at
// least 30 cats have been caught in all; "HouseAdButton" only in runs that advertise the
// maker's other app. Only the first entry touched acts. Main thread only.
class MenuLayer : public tama::TouchLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void(int)>;

    // Action codes for the owner.
    static constexpr int kPhotoMode = 0;
    static constexpr int kFieldHelp = 1;
    static constexpr int kHouseHelp = 2;
    static constexpr int kSettings = 3;
    static constexpr int kReview = 4;
    static constexpr int kHouseApp = 5;
    // Catches over every cat from which the review reward is offered.
    static constexpr int kReviewCatches = 30;
    static constexpr const char* kHelpSelectionName = "HelpSelectionLayer";

    static MenuLayer* create();
    static void registerReader();

    // The sum of tama::UserData::getCatCropNumber over every cat record of the master data.
    static int getTotalCatches();
    // Whether the menu offers the review reward: not taken yet and getTotalCatches() >= 30.
    static bool isReviewOffered();

    void onEnter() override;

    Callback getMenuCallback() const { return m_callback; }
    void setMenuCallback(Callback callback) { m_callback = std::move(callback); }

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    engine::ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    void showCats(engine::Ref* sender);
    void showFriends(engine::Ref* sender);
    void showAlbums(engine::Ref* sender);
    void goShop(engine::Ref* sender);
    void showThemes(engine::Ref* sender);
    void goVarezor(engine::Ref* sender);
    void takePhoto(engine::Ref* sender);
    void showSettings(engine::Ref* sender);
    void showHelp(engine::Ref* sender);
    void review(engine::Ref* sender);
    void goHouseApp(engine::Ref* sender);
    void close(engine::Ref* sender);

    // Whether an entry has acted (the menu is leaving).
    bool isDone() const { return m_done; }

private:
    using Handler = void (MenuLayer::*)(engine::Ref*);
    static Handler handlerFor(const std::string& callbackName);

    // Plays "decision.mp3" and replaces the running scene by `scene` through the menu's fade.
    void goTo(engine::Scene* scene);
    // Plays "decision.mp3", reports the code to the owner and removes the menu.
    void report(int code);
    void setTexts();

    Callback m_callback;
    bool m_done = false;
};
