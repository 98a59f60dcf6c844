#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A layer that fills its content rectangle with its displayed colour and opacity (the colour's
// alpha becomes the node's opacity).
class LayerColor : public Layer {
public:
    // Full design size.
    static LayerColor* create(const Color4B& color);
    // width × height points.
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

} // namespace engine
