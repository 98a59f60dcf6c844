#pragma once

#include "landing/LandingPopup.h"

#include <engine/layout/CallbackHandler.h>

// The card of a visiting friend, shown after the card of the cat that brought it: the friend's
// picture and name, its rank, the "new" mark of a first visit (which it records), and the gauge
// of partnerships against those that unlock the friend's field theme. It ignores taps: the
// friend visit closes it from code (close) once the friend has eaten or left. Made by the
// layout loader from "main/landing/FriendLandingPopup.csb" (reader "FriendLandingPopupReader").
// Main thread only.
class FriendLandingPopup : public LandingPopup, public engine::CallbackHandler {
public:
    static constexpr const char* kLayoutName = "main/landing/FriendLandingPopup.csb";
    static constexpr const char* kReaderName = "FriendLandingPopupReader";

    static FriendLandingPopup* create();
    static engine::Node* createForReader();
    // Registers the reader (again is harmless) and loads the card; nullptr without the layout.
    static FriendLandingPopup* createFromLayout();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void updatePop(int rank) override;
    void onClick(engine::Ref* sender) override;
    void onClose() override;

    virtual int getCatId() const { return m_catId; }
    // The icon of the cat that brought the friend.
    virtual void setCatId(int catId);
    virtual int getFriendId() const { return m_friendId; }
    // Fills the card from the friend's record and records the friend's first visit.
    virtual void setFriendId(int friendId);
    // The friend's name and picture (hidden while it eats).
    virtual void setFriendVisible(bool visible);
    virtual void checkAchievement();
    // Closes the card as a tap would, without the sound.
    virtual void close();

private:
    int m_catId = 0;
    int m_friendId = 0;
};
