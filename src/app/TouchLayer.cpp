/*
 * Puts a touch-swallowing listener on a layer for as long as the layer is on stage. init creates
 * and registers the listener, touches then go through the virtual onTouchBegan, and onExit takes
 * the listener away again.
 */
#include "app/TouchLayer.h"

#include <engine/events/EventDispatcher.h>
#include <engine/scene/Director.h>

namespace tama {

TouchLayer* TouchLayer::create()
{
    return engine::createObject<TouchLayer>();
}

bool TouchLayer::init()
{
    if (!engine::Layer::init())
        return false;
    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    // Bound to this node: the dispatcher calls it only while the layer is running.
    m_touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        // A virtual call, so a subclass's override decides whether the touch is claimed.
        return onTouchBegan(touch, event);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(m_touchListener.get(),
                                                                                              this);
    return true;
}

void TouchLayer::onExit()
{
    // The listener's callback holds a bare this pointer, so it is unregistered before the layer
    // can go away; the pointer is null after an earlier onExit.
    if (m_touchListener)
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_touchListener.get());
    m_touchListener.reset();
    engine::Layer::onExit();
}

bool TouchLayer::onTouchBegan(engine::Touch*, engine::Event*)
{
    return true;
}

} // namespace tama
