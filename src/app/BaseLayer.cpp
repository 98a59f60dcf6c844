/*
 * Ties two app lifecycle listeners to the layer's life: init() registers them and onExit() removes
 * them. Since init() is not run again on re-entering, a layer put back on stage gets no more
 * notices. Subclasses that override either method must call this version, or the listeners are
 * never added or not removed here.
 */
#include "app/BaseLayer.h"

#include <engine/events/EventDispatcher.h>
#include <engine/scene/Director.h>

namespace tama {

BaseLayer* BaseLayer::create()
{
    return engine::createObject<BaseLayer>();
}

bool BaseLayer::init()
{
    if (!engine::Layer::init())
        return false;
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Bound to this node: the dispatcher only calls them while the layer is running, and drops
    // them when the node goes, so capturing `this` is safe.
    m_backgroundListener = engine::EventListenerCustom::create(
        kEventComeToBackground, [this](engine::EventCustom* event) { onEnterBackground(event); });
    m_foregroundListener = engine::EventListenerCustom::create(
        kEventComeToForeground, [this](engine::EventCustom* event) { onEnterForeground(event); });
    dispatcher.addEventListenerWithSceneGraphPriority(m_backgroundListener.get(), this);
    dispatcher.addEventListenerWithSceneGraphPriority(m_foregroundListener.get(), this);
    return true;
}

void BaseLayer::onExit()
{
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // The pointers are null after an earlier exit, so a repeated onExit() skips the removal.
    if (m_backgroundListener)
        dispatcher.removeEventListener(m_backgroundListener.get());
    if (m_foregroundListener)
        dispatcher.removeEventListener(m_foregroundListener.get());
    // Clearing the references also makes hasLifecycleListeners() report false.
    m_backgroundListener.reset();
    m_foregroundListener.reset();
    engine::Layer::onExit();
}

void BaseLayer::onEnterBackground(engine::EventCustom*) {}

void BaseLayer::onEnterForeground(engine::EventCustom*) {}

} // namespace tama
