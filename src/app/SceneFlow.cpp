/*
 * Chooses the scene a closing screen returns to, and swaps scenes through a fade. The choice is
 * only an ID: the caller builds the scene and passes it on.
 */
#include "app/SceneFlow.h"

#include <engine/core/Log.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>

tama::SceneID SceneFlow::getReturnScene(tama::SceneID last)
{
    return last == tama::SceneID::House ? tama::SceneID::House : tama::SceneID::Main;
}

tama::SceneID SceneFlow::getPurchaseReturnScene(tama::SceneID last)
{
    return last == tama::SceneID::Shop ? tama::SceneID::Shop : tama::SceneID::Main;
}

void SceneFlow::replaceWithFade(engine::Scene* scene, bool throughWhite)
{
    // Without a scene the running one stays and only a log line is left.
    if (!scene) {
        engine::log("SceneFlow: no scene to show");
        return;
    }
    const engine::Color3B colour = throughWhite ? engine::Color3B(255, 255, 255) : engine::Color3B(0, 0, 0);
    engine::Director::getInstance().replaceScene(engine::TransitionFade::create(kFadeSeconds, scene, colour));
}
