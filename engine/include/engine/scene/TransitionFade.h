#pragma once

#include "engine/math/Color.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

// Fades the outgoing scene into a colour over the first half of the duration, then the colour
// out to the incoming scene over the second half (the game's 0.2 s and 1 s fades through black
// and white).
class TransitionFade : public TransitionScene {
public:
    // Through black.
    static TransitionFade* create(float seconds, Scene* scene);
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color);
    // The plain init() of the transition stays visible beside this one (it refuses: a fade needs a scene).
    using TransitionScene::init;
    bool init(float seconds, Scene* scene, const Color3B& color);

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    LayerColor* m_layer = nullptr; // a child of this transition
    bool m_showsIncoming = false;
    double m_elapsed = 0.0;
};

} // namespace engine
