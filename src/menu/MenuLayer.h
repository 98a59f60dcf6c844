#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

// The menu popup: one button per entry (the button's custom property is the entry's number:
// 0 photo mode, 1 field help, 2 house help, 3 settings, 4 review, 5 the other app, 6 the item shop, 7 the house themes), each reported
// through the item callback after the popup has closed; "close" closes it. Made from
// "menu/MenuLayer.csb" (reader "MenuLayerReader"). Main thread only.
class MenuLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    using Callback = std::function<void(int)>;

    static MenuLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void setItemCallback(Callback callback) { m_callback = std::move(callback); }
    void onClick(engine::Ref* sender);
    // "showAlbums": closes the menu and opens the album (AlbumScene) through a fade.
    void showAlbums(engine::Ref* sender);
    // "showCats", "showFriends": closes the menu and opens the cat or the friend book through a fade.
    void showCats(engine::Ref* sender);
    void showFriends(engine::Ref* sender);
    void close(engine::Ref* sender);

private:
    Callback m_callback;
};
