#pragma once

#include <engine/scene/Layer.h>

#include <string>

// The scenery behind the fields: the layout of the current fishing spot
// ("main/bg/BackgroundLayer<spot>.csb"), or that of spot 1 when the spot has none. All its
// movement comes from the layout's own timeline. Main thread only.
class BackgroundLayer : public engine::Layer {
public:
    static BackgroundLayer* create();

    // Adds the scenery of the current fishing spot.
    virtual void updateBackground();

    // The layout file shown for a spot (the spot-1 file when the spot's own is missing).
    static std::string getLayoutNameForSpot(int spotId);
};
