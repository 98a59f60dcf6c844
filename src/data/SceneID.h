#pragma once

namespace tama {

// The last of the main, house and gacha scenes that was shown; screens that close go back to the
// house when it is the house, else to the main scene.
enum class SceneID : int {
    Main = 0,
    Shop = 1,
    House = 2,
    Gacha = 3,
};

} // namespace tama
