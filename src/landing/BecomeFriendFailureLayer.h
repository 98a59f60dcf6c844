#pragma once

#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <string>

// What the player sees when a fed friend did not become a partner: made by the layout loader
// from "main/BecomeFriendFailureLayer.csb" (reader "BecomeFriendFailureLayerReader"), with a
// text "FavoriteText" and a title "TitleText" set in the player's language. Main thread only.
class BecomeFriendFailureLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "BecomeFriendFailureLayerReader";

    static BecomeFriendFailureLayer* create();
    static void registerReaders();

    void onEnter() override;

    virtual int getFriendId() const { return m_friendId; }
    virtual void setFriendId(int friendId) { m_friendId = friendId; }
    // "FavoriteText" reads the favourite-food line (text 62) and shows when asked.
    virtual void setFavoriteTextVisible(bool visible);

protected:
    // The title of this result in the player's language.
    virtual std::string getTitle() const;

private:
    int m_friendId = 0;
};
