/*
 * Gives popups a close that takes effect once, after a short delay, and a way to raise an alert
 * over the running scene.
 */
#include "app/TamaLayer.h"

#include "app/AlertLayer.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Log.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>

namespace tama {

TamaLayer* TamaLayer::create()
{
    return engine::createObject<TamaLayer>();
}

void TamaLayer::delayClose()
{
    if (m_closing)
        return;
    // Nothing sets this back to false, so a layer that has begun to close cannot be closed again
    // or reused.
    m_closing = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseDelaySeconds), engine::RemoveSelf::create(true)));
}

AlertLayer* TamaLayer::showAlert(const std::string& message, bool transparentBackdrop)
{
    // The alert hangs from the scene, not from this layer, so it stays when the layer removes
    // itself.
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) {
        engine::log("TamaLayer: no running scene to show an alert on");
        return nullptr;
    }
    const bool alertShownHere = getChildByName(kAlertName) != nullptr;
    return AlertLayer::show(scene, message, kPopupZOrder, alertShownHere || transparentBackdrop);
}

} // namespace tama
