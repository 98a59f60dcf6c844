#pragma once

#include "app/TamaLayer.h"

// The house tank's frame: the depth scale down its left edge, a mark every 260 points (5 m)
// with its depth in metres, under the layout's "BGPanel" as "scale_node". Main thread only.
class HouseBaseLayer : public tama::TamaLayer {
public:
    static constexpr const char* kBackgroundPanelName = "BGPanel";
    static constexpr const char* kScaleNodeName = "scale_node";

    static HouseBaseLayer* create();

    virtual void setScaleVisible(bool visible);
    // Builds the scale for the layer's height (nothing without "BGPanel").
    virtual void initScale();
};
