#pragma once

#include "Palette.h"

#include <cairo.h>

#include <string>

namespace assetgen {

// Landscapes: the backgrounds behind the fields of each fishing spot and the pictures on the
// theme banners. One design describes a place; it is painted at any size.
struct SceneDesign {
    enum class Ground { Meadow, Stream, Forest, Harbour, Shore, Sea, Underwater, Cave, Room, Clouds, Night };
    Ground ground = Ground::Meadow;
    Rgb skyTop = palette::kSky;
    Rgb skyBottom = palette::kCream;
    Rgb land = palette::kGrass;
    Rgb water = palette::kWater;
    bool sun = false;
    bool moon = false;
    bool stars = false;
    bool clouds = false;
    bool trees = false;
    bool lanterns = false;
    bool flowers = false;
    bool seaweed = false;
    bool coral = false;
    bool palace = false;
    bool temple = false;
    bool bubbles = false;
    bool kotatsu = false;
    bool tower = false;
    bool pier = false;
    bool lilies = false;
    bool fireworks = false;
    bool rocks = false;
    unsigned seed = 1;
};

class Scenery {
public:
    static constexpr int kBannerWidth = 520;
    static constexpr int kBannerHeight = 180;

    // The place of a theme, by its id (its file name picks a design for unknown ids).
    static SceneDesign forTheme(int id, const std::string& filename);
    // The place of a fishing spot, by its id.
    static SceneDesign forSpot(int id);

    // The landscape filling (0, 0, width, height); `horizon` is the fraction of the height where
    // the sky meets the land or water.
    static void paint(cairo_t* cr, const SceneDesign& design, double width, double height, double horizon);
    // A theme banner: the landscape in a rounded frame, with the theme's lord when it has one.
    static void banner(cairo_t* cr, const SceneDesign& design, int friendId);
};

} // namespace assetgen
