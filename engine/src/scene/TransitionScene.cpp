/*
 * Keeps the outgoing and incoming scenes during a transition and passes control to the incoming
 * one. onEnter starts the incoming scene, finish asks Director to replace the transition with it,
 * and onExit stops the outgoing one. The m_handedOver flag tells onExit and cleanup whether finish
 * has run.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

#include <cmath>

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* incoming)
{
    if (!incoming) {
        log("TransitionScene: no incoming scene");
        return false;
    }
    if (!Scene::init())
        return false;
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        log("TransitionScene: bad duration %g; using 0", static_cast<double>(seconds));
        seconds = 0.0f;
    }
    m_duration = seconds;
    m_inScene = incoming;
    return true;
}

void TransitionScene::takeOutgoingScene(Scene* outgoing, bool cleanupWhenDone)
{
    m_outScene = outgoing;
    m_cleanupOutScene = cleanupWhenDone;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    if (m_inScene && !m_inScene->isRunning())
        m_inScene->dispatchEnter();
}

void TransitionScene::onExit()
{
    // The local reference keeps the scene alive through its exit and cleanup after the member is
    // emptied.
    if (RefPtr<Scene> out = std::move(m_outScene)) {
        m_outScene = nullptr;
        if (out->isRunning())
            out->dispatchExit();
        if (m_cleanupOutScene)
            out->cleanup();
    }
    // Replaced before it finished: the incoming scene never got to run.
    if (!m_handedOver && m_inScene && m_inScene->isRunning()) {
        m_inScene->dispatchExitTransitionDidStart();
        m_inScene->dispatchExit();
        m_inScene->cleanup();
    }
    Scene::onExit();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    m_outScene = nullptr;
    if (m_handedOver)
        m_inScene = nullptr;
}

void TransitionScene::finish()
{
    if (m_handedOver)
        return;
    // Set before replaceScene, so that an onExit it triggers leaves the incoming scene running,
    // and a second finish does nothing.
    m_handedOver = true;
    Director::getInstance().replaceScene(m_inScene.get());
}

} // namespace engine
