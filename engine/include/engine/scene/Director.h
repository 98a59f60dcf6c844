#pragma once

#include <string>

#include "engine/actions/ActionManager.h"
#include "engine/core/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class GLView;
class Renderer;
class Scene;
class TextInputSink;

// How the design area maps onto the view.
enum class ResolutionPolicy {
    ShowAll, // the whole design area is visible, letterboxed on the longer side
    NoBorder, // the view is filled, the design area cropped on the longer side
};

// Runs the game one frame at a time: scenes, main-thread tasks, scheduler, actions, drawing and
// the autorelease pool. The window loop calls step() at 60 Hz; tests and the headless runner
// call it with a fixed dt. Main thread only, except runOnMainThread. Lives until the process
// ends.
class Director {
public:
    static Director& getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Scenes. runWithScene starts the first scene at once (it enters before returning);
    // replaceScene takes effect at the start of the next step: the old scene gets
    // onExitTransitionDidStart, onExit and cleanup, then the new one onEnter and
    // onEnterTransitionDidFinish. pushScene keeps the current scene (exited, not cleaned up)
    // under the new one; popScene returns to it. A TransitionScene (TransitionFade) passed in
    // place of the incoming scene draws both for its duration; TransitionScene.h gives the
    // lifecycle order then.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // The scene being shown, or nullptr.
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // True from replaceScene until the next step has switched to that scene.
    bool isSceneChangePending() const { return m_nextScene != nullptr; }

    // One frame of dt seconds: 1) run the queued main-thread tasks (tasks queued meanwhile wait
    // for the next step), 2) switch to a pending scene, so it enters after what the frame that
    // replaced it queued, 3) advance the device clock when it is in stepped mode, 4) scheduler,
    // 5) actions, 6) draw when a renderer is attached, 7) drain the autorelease pool.
    void step(float dt);
    // Queues fn to run at the start of the next step. Any thread.
    void runOnMainThread(std::function<void()> fn);
    std::uint64_t getTotalFrames() const { return m_totalFrames; }
    // The dt of the current (or last) step, seconds.
    float getDeltaTime() const { return m_deltaTime; }

    Scheduler& getScheduler() { return m_scheduler; }
    ActionManager& getActionManager() { return m_actionManager; }
    // Touches and custom events. The window and the headless runner feed touches through
    // EventDispatcher::dispatchTouch, between steps.
    EventDispatcher& getEventDispatcher() { return m_eventDispatcher; }

    // Design resolution (points) and the view's frame (pixels). Defaults: 640 × 1136, ShowAll,
    // frame = design size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The design size.
    const Size& getWinSize() const { return m_designSize; }
    // The part of the design area that is on screen (the whole of it with ShowAll).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design point.
    float getViewScale() const;
    // Where the design area lies in the frame, in pixels from the frame's top-left corner (the
    // margins are symmetric, so the y offset reads the same from the bottom). With NoBorder it
    // is larger than the frame and its offset negative.
    Rect getViewport() const;
    // A view pixel (origin top-left, y down) to design points (origin bottom-left, y up).
    Vec2 convertViewToDesign(const Vec2& pixel) const;

    // Non-owning; the caller keeps the renderer alive while it is attached. nullptr detaches.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    // Draws the running scene once without advancing anything (a paused window that needs
    // repainting). Nothing without a renderer or scene, or from inside a step.
    void drawScene();

    // The view the game runs in (a window, or headless): installing it retains it, attaches its
    // renderer and takes its frame size; nullptr detaches and releases it.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view.get(); }

    // The window loop's pacing. The interval is the seconds between steps (1/60 by default;
    // values outside (0, 1] are refused). stopAnimation makes the window loop stop stepping
    // (it still repaints and handles input) until startAnimation; step() itself ignores both,
    // so tests and the headless runner step as they like.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Frames per second and the time a step takes (update and drawing, averaged over half a
    // second of the real clock), drawn in the bottom-left corner over the scene.
    void setDisplayStats(bool shown) { m_displayStats = shown; }
    // What the corner shows ("" until the first step with the statistics on).
    std::string getStatsText() const;
    bool isDisplayingStats() const { return m_displayStats; }

    // Keyboard text goes to the sink (the focused text field), see TextInputSink.h. Setting a
    // sink replaces the previous one; releaseTextInputSink clears it only when it is `sink`
    // (a field losing the focus after another gained it changes nothing).
    void setTextInputSink(TextInputSink* sink) { m_textInputSink = sink; }
    void releaseTextInputSink(TextInputSink* sink);
    TextInputSink* getTextInputSink() const { return m_textInputSink; }

    // Back to a blank director, for tests and shutdown: the running and stacked scenes exit and
    // are cleaned up, scheduler, actions, queued tasks, event listeners and frame count are
    // cleared, the renderer and view are detached (the view released), the text input sink
    // cleared, the resolution and pacing return to their defaults and the autorelease pool is
    // drained. Not from inside a step.
    void reset();

private:
    Director();
    ~Director() = default;

    void switchToNextScene();

    Scheduler m_scheduler;
    ActionManager m_actionManager;
    EventDispatcher m_eventDispatcher;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    // Scenes under the running one (pushScene), bottom first.
    std::vector<RefPtr<Scene>> m_sceneStack;
    bool m_cleanupOutgoingScene = true;
    bool m_isStepping = false;

    std::uint64_t m_totalFrames = 0;
    float m_deltaTime = 0.0f;

    Size m_designSize;
    Size m_frameSize;
    ResolutionPolicy m_policy = ResolutionPolicy::ShowAll;

    Renderer* m_renderer = nullptr;
    RefPtr<GLView> m_view;
    TextInputSink* m_textInputSink = nullptr;
    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_displayStats = false;
    // The corner's box and text, made on first use.
    RefPtr<Node> m_stats;
    double m_statsSince = 0.0;
    double m_statsWorkSeconds = 0.0;
    int m_statsFrames = 0;

    void drawStats(double stepStarted);
};

} // namespace engine
