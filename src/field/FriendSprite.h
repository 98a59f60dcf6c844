#pragma once

#include <engine/render/Sprite.h>

#include <string>

// A friend's picture that carries the friend's id. Main thread only.
class FriendSprite : public engine::Sprite {
public:
    static FriendSprite* create();
    static FriendSprite* createWithSpriteFrameName(const std::string& frameName);

    virtual int getFriendId() const { return m_friendId; }
    virtual void setFriendId(int friendId) { m_friendId = friendId; }

private:
    int m_friendId = 0;
};
