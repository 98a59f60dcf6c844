#pragma once

#include "landing/BecomeFriendFailureLayer.h"

// The friend has become the player's partner: the friend's picture ("FriendSprite") under a
// title, and the favourite-food line when the food was one of its favourites. Made by the
// layout loader from "main/BecomeFriendSuccessLayer.csb" (reader
// "BecomeFriendSuccessLayerReader"). Main thread only.
class BecomeFriendSuccessLayer : public BecomeFriendFailureLayer {
public:
    static constexpr const char* kReaderName = "BecomeFriendSuccessLayerReader";

    static BecomeFriendSuccessLayer* create();

    void onEnter() override;

protected:
    std::string getTitle() const override;
};
