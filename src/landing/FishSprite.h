#pragma once

#include <engine/render/Sprite.h>

#include <string>

// One fish of a landing's reward on its way into the header: silver or gold, and how much it
// adds to the counter when it arrives. Main thread only.
class FishSprite : public engine::Sprite {
public:
    static FishSprite* createWithSpriteFrameName(const std::string& frameName);

    bool getIsGold() const { return m_isGold; }
    void setIsGold(bool isGold) { m_isGold = isGold; }
    int getAmount() const { return m_amount; }
    void setAmount(int amount) { m_amount = amount; }

private:
    bool m_isGold = false;
    int m_amount = 0;
};
