#pragma once

#include "engine/scene/Scene.h"

namespace engine {

// A scene that stands in for a while between two scenes, drawing them itself; pass it to
// Director::replaceScene in place of the incoming scene. The lifecycle, as the director runs it:
// - start (the step after replaceScene): the outgoing scene gets onExitTransitionDidStart and
//   keeps running and being drawn; the incoming scene gets onEnter.
// - end (when the subclass calls finish(); the director swaps at the next step): the outgoing
//   scene gets onExit (and cleanup unless it was pushed), then the incoming scene, now the
//   running one, gets onEnterTransitionDidFinish.
// Touches reach neither scene meanwhile (neither is in the transition's tree). Main thread only.
class TransitionScene : public Scene {
public:
    bool init() override { return false; }
    // nullptr incoming scene fails.
    bool initWithDuration(float seconds, Scene* incoming);

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    // Seconds.
    float getDuration() const { return m_duration; }

    // Called by the director as the transition starts; the scene exits (and is cleaned up when
    // asked) when the transition ends.
    void takeOutgoingScene(Scene* outgoing, bool cleanupWhenDone);
    // True once finish() has handed the running place to `scene` (it has entered already).
    bool hasHandedOver(const Scene* scene) const { return m_handedOver && scene == m_inScene.get(); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    // Ends the transition: the incoming scene becomes the running one at the next step.
    void finish();

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0.0f;

private:
    bool m_cleanupOutScene = true;
    bool m_handedOver = false;
};

} // namespace engine
