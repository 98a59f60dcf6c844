/*
 * Maps screens to registered makers and swaps the running scene through a fade. A caller gets a
 * scene from makeScene() and hands it to fadeTo() or replaceWithFade(); a null scene may be passed
 * straight on, as fadeTo() checks for it. Makers must be registered before their screen is asked
 * for.
 */
#include "scene/SceneFlow.h"

#include <engine/core/Log.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>

#include <map>

namespace {

std::map<SceneFlow::Screen, SceneFlow::SceneMaker>& makers()
{
    // Built on first use, so registering works however early it happens.
    static std::map<SceneFlow::Screen, SceneFlow::SceneMaker> table;
    return table;
}

} // namespace

tama::SceneID SceneFlow::getReturnScene(tama::SceneID last)
{
    return last == tama::SceneID::House ? tama::SceneID::House : tama::SceneID::Main;
}

tama::SceneID SceneFlow::getPurchaseReturnScene(tama::SceneID last)
{
    return last == tama::SceneID::Shop ? tama::SceneID::Shop : tama::SceneID::Main;
}

SceneFlow::Screen SceneFlow::screenOf(tama::SceneID id)
{
    switch (id) {
    case tama::SceneID::Shop:
        return Screen::Shop;
    case tama::SceneID::House:
        return Screen::House;
    case tama::SceneID::Gacha:
        return Screen::Gacha;
    case tama::SceneID::Main:
        break;
    }
    // Main and any value outside the cases end up here.
    return Screen::Main;
}

void SceneFlow::registerScreen(Screen screen, SceneMaker maker)
{
    makers()[screen] = std::move(maker);
}

engine::Scene* SceneFlow::makeScene(Screen screen)
{
    const auto found = makers().find(screen);
    // An empty maker counts as none, since calling an empty std::function throws. A null returned
    // by the maker itself is passed on and logged in fadeTo().
    if (found == makers().end() || !found->second) {
        engine::log("SceneFlow: no maker for screen %d", static_cast<int>(screen));
        return nullptr;
    }
    return found->second();
}

void SceneFlow::fadeTo(engine::Scene* scene, float seconds, const engine::Color3B& colour)
{
    if (!scene) {
        engine::log("SceneFlow: no scene to show");
        return;
    }
    engine::Director::getInstance().replaceScene(engine::TransitionFade::create(seconds, scene, colour));
}

void SceneFlow::replaceWithFade(engine::Scene* scene, bool throughWhite)
{
    fadeTo(scene, kFadeSeconds, throughWhite ? engine::Color3B(255, 255, 255) : engine::Color3B(0, 0, 0));
}
