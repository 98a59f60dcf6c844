#pragma once

#include "app/TamaLayer.h"

#include <engine/math/Size.h>
#include <engine/math/Vec2.h>

namespace engine {
class SpriteFrame;
} // namespace engine

// One entry of the spot card ("main/SpotInfoIcon.csb"): the picture of a cat or friend in
// "MainSprite", the same picture darkened in "FilterSprite" while it has never been caught or
// met, and the "New" mark for new entries not caught or met yet. The picture is drawn at 0.8, or
// smaller when what its frame draws would not fit the icon's cell (a friend's frame is far larger
// than a cat's), and centred on the cell. Main thread only.
class SpotInfoIcon : public tama::TamaLayer {
public:
    static constexpr const char* kReaderName = "SpotInfoIconReader";
    static constexpr float kPictureScale = 0.8f;

    struct Fit {
        float scale;
        engine::Vec2 position; // of the sprite's centre, in the cell
    };
    // How a frame is drawn in a cell of that size: the drawn part of the frame (its trimmed
    // rectangle) at most kPictureScale and no larger than the cell, its middle on the cell's.
    static Fit fitPicture(const engine::SpriteFrame& frame, const engine::Size& cell);

    static SpotInfoIcon* create();

    void showCat(int catId);
    void showFriend(int friendId);

private:
    void show(const std::string& frameName, bool known, bool isNew);
};
