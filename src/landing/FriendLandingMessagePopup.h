#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>

#include <functional>

// The short "a friend is coming" message between a cat card and the friend's card: a picture
// "TextSprite" animated by the layout's own timeline over a touchable "Panel" that lets the
// player cut it short. The message reads in the player's language ("TextSprite"/"MessageText"). Made by the layout loader from
// "main/landing/FriendLandingMessagePopup.csb" (reader "FriendLandingMessagePopupReader"); the
// main scene drives it. Main thread only.
class FriendLandingMessagePopup : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kLayoutName = "main/landing/FriendLandingMessagePopup.csb";
    static constexpr const char* kReaderName = "FriendLandingMessagePopupReader";

    static FriendLandingMessagePopup* create();
    static FriendLandingMessagePopup* createFromLayout();
    static void registerReader();

    void onEnter() override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual int getFieldTag() const { return m_fieldTag; }
    virtual void setFieldTag(int fieldTag) { m_fieldTag = fieldTag; }
    // What a tap on "Panel" does (the owner cuts the message short).
    void setTapCallback(std::function<void()> callback) { m_tapCallback = std::move(callback); }

private:
    int m_fieldTag = 0;
    std::function<void()> m_tapCallback;
};
