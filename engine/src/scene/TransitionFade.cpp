/*
 * Hides a scene change behind a colour layer that turns opaque and then clear again. onEnter
 * restarts the clock and schedules update, which sets the layer's opacity and the m_showsIncoming
 * flag. visit reads that flag to pick the scene drawn, and the last step calls finish to hand
 * over.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/actions/Action.h"
#include "engine/scene/LayerColor.h"

#include <algorithm>
#include <cmath>

namespace engine {

TransitionFade* TransitionFade::create(float seconds, Scene* scene)
{
    return create(seconds, scene, Color3B::black());
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene, const Color3B& color)
{
    return createObject<TransitionFade>(seconds, scene, color);
}

bool TransitionFade::init(float seconds, Scene* scene, const Color3B& color)
{
    if (!initWithDuration(seconds, scene))
        return false;
    m_layer = LayerColor::create(Color4B(color, 0));
    addChild(m_layer);
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    m_elapsed = 0.0;
    m_showsIncoming = false;
    m_layer->setOpacity(0);
    scheduleUpdate();
}

void TransitionFade::update(float dt)
{
    // Timed like an action: the first step's dt counts and the fade ends on the step that
    // completes its duration.
    if (dt > 0.0f)
        m_elapsed += dt;
    const double half = m_duration * 0.5;
    // A zero duration ends here, before half is used as a divisor.
    if (m_elapsed + kActionTimeEpsilon >= m_duration) {
        m_showsIncoming = true;
        m_layer->setOpacity(0);
        unscheduleUpdate();
        finish();
        return;
    }
    // With a duration of 2, elapsed 0.5 gives 0.5 (opacity 128), 1.0 gives 1 and 1.5 gives 0.5
    // again.
    double cover = m_elapsed < half ? m_elapsed / half : 1.0 - (m_elapsed - half) / half;
    m_showsIncoming = m_elapsed >= half;
    m_layer->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(cover, 0.0, 1.0) * 255.0)));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    // Drawn before the base visit, so the layer, a child, covers it.
    Scene* shown = m_showsIncoming ? m_inScene.get() : m_outScene.get();
    if (shown)
        shown->visit(renderer, parentToWorld);
    TransitionScene::visit(renderer, parentToWorld);
}

} // namespace engine
