#pragma once

namespace engine::ui {

// Where a widget's image comes from.
enum class TextureType {
    File, // an image file, found through the search paths
    SpriteFrame, // a frame of the sprite frame cache (a loaded atlas)
};

} // namespace engine::ui
