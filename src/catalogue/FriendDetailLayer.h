#pragma once

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <string>

// A page of the friend book ("friend/FriendDetailLayer.csb", reader "FriendDetailLayerReader")
// and the base of the cat book's page: name, rarity frame and stars, picture, depth, count with
// the counter word and the description. The friend's page shows the partnerships and the
// favourite food once that food has won the friend over. Main thread only.
class FriendDetailLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "FriendDetailLayerReader";
    static constexpr const char* kLayoutName = "friend/FriendDetailLayer.csb";
    static constexpr float kDetailLineHeight = 40.0f;

    static FriendDetailLayer* create();
    static void registerReader();

    void onEnter() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual void adjustPositions();
    virtual void showData(const engine::VariantMap& record);
    virtual void showName(const engine::VariantMap& record);
    virtual void updateFrame(int rank);
    virtual void updateRareStars(int n);
    virtual void showPhoto(const engine::VariantMap& record);
    virtual void showDepth(const engine::VariantMap& record);
    virtual int getNumber(int id);
    virtual void showNumber(const engine::VariantMap& record);
    // The count under the picture: how many of this friend are partners.
    virtual std::string getNumberText(int n);
    virtual void showDetail(const engine::VariantMap& record);
    virtual void close(engine::Ref* sender);

protected:
    // The record the page shows: the remembered friend's, the empty map when there is none.
    virtual engine::VariantMap getSelectedRecord() const;
    // Puts the frame on "FrameSprite"/"MainSprite" when the frame is known.
    void showMainFrame(const std::string& frameName);
    void setDetailText(const std::string& text);

private:
    bool m_shown = false;
};
