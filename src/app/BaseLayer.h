#pragma once

#include <engine/core/Ref.h>
#include <engine/events/EventCustom.h>
#include <engine/events/EventListenerCustom.h>
#include <engine/scene/Layer.h>

namespace tama {

// The base of most scenes and popups: forwards the app's background and foreground notices
// (the custom events the platform raises) to two virtual handlers while the layer is on stage.
// The listeners are registered when the layer is created and removed for good when it first
// leaves the stage. Main thread only.
class BaseLayer : public engine::Layer {
public:
    static constexpr const char* kEventComeToBackground = "event_come_to_background";
    static constexpr const char* kEventComeToForeground = "event_come_to_foreground";

    static BaseLayer* create();
    bool init() override;
    void onExit() override;

    // Do nothing here; subclasses react.
    virtual void onEnterBackground(engine::EventCustom* event);
    virtual void onEnterForeground(engine::EventCustom* event);

    // Whether the two listeners are still registered (for tests).
    bool hasLifecycleListeners() const { return m_backgroundListener || m_foregroundListener; }

private:
    // Also kept by the event dispatcher while registered; held here so that removing them on
    // exit is safe even after a clean-up dropped them already.
    engine::RefPtr<engine::EventListenerCustom> m_backgroundListener;
    engine::RefPtr<engine::EventListenerCustom> m_foregroundListener;
};

} // namespace tama
