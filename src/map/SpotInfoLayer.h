#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <vector>

namespace engine {
class Sprite;
} // namespace engine

// The card of what can be caught at the current fishing spot ("main/SpotInfoLayer.csb"): the
// spot's cats on one tab, the friends they bring on the other, nine icons to a page, paged by
// the arrows or by swiping over the card (left: next, right: previous; both wrap around). The
// main scene keeps the card once made and shows it again (open); the page is reset only when a
// tab is switched to. Main thread only.
class SpotInfoLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "SpotInfoLayerReader";
    static constexpr const char* kLayoutName = "main/SpotInfoLayer.csb";
    static constexpr const char* kPopupName = "SpotInfoPop";
    static constexpr const char* kCatsImage = "main/popup_seisoku.png";
    static constexpr const char* kFriendsImage = "main/popup_nushi.png";
    static constexpr float kCloseSeconds = 0.2f;

    static SpotInfoLayer* create();
    // Registers the card's and the icon's readers.
    static void registerReaders();
    // Shows the card on the scene: makes it once under kPopupName at z-order 6, or shows it
    // again on the cats tab (keeping the page when that tab was showing); plays its opening
    // timeline, after which it can be closed. Returns the card.
    static SpotInfoLayer* open(engine::Node* scene);

    void onEnter() override;

    virtual bool getActive() const { return m_active; }
    virtual void setActive(bool active) { m_active = active; }
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    virtual void showCats();
    virtual void showFriends();
    virtual void showCatsTab();
    virtual void showFriendsTab();
    virtual std::vector<int> getAllIds();
    virtual void next(engine::Ref* sender);
    virtual void previous(engine::Ref* sender);
    virtual void setPreviousButtonVisible(bool visible);
    virtual void setNextButtonVisible(bool visible);

    void onClick(engine::Ref* sender);
    void onCatTabClick(engine::Ref* sender);
    void onFriendTabClick(engine::Ref* sender);
    void updatePageNumber();

    int getPage() const { return m_page; }
    bool isCatsTabShowing() const;

private:
    engine::Node* popChild(const std::string& name) const;
    void showIcons(bool cats);
    void showCurrentTab();

    bool m_active = false;
    int m_page = 0;
};
