#pragma once

#include <engine/core/Ref.h>
#include <engine/events/EventListenerTouchOneByOne.h>
#include <engine/scene/Layer.h>

namespace engine {
class Event;
class Touch;
} // namespace engine

namespace tama {

// A layer that takes every touch that reaches it, so nothing drawn below reacts (overlays,
// popups). Subclasses override onTouchBegan where they react themselves. Main thread only.
class TouchLayer : public engine::Layer {
public:
    static TouchLayer* create();
    bool init() override;
    void onExit() override;

    // Claims the touch; true here.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touchListener;
};

} // namespace tama
