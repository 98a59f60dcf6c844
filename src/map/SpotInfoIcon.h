#pragma once

#include "app/TamaLayer.h"

// One entry of the spot card ("main/SpotInfoIcon.csb"): the picture of a cat or friend in
// "MainSprite", the same picture darkened in "FilterSprite" while it has never been caught or
// met, and the "New" mark for new entries not caught or met yet. Main thread only.
class SpotInfoIcon : public tama::TamaLayer {
public:
    static constexpr const char* kReaderName = "SpotInfoIconReader";
    static constexpr float kPictureScale = 0.8f;

    static SpotInfoIcon* create();

    void showCat(int catId);
    void showFriend(int friendId);

private:
    void show(const std::string& frameName, bool known, bool isNew);
};
