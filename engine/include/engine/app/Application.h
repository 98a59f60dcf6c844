#pragma once

#include <string>

namespace engine {

// The application object: the game derives from it and the engine calls its hooks, as a phone
// calls an app's. One instance at a time (the constructor registers it, the destructor
// unregisters it). Main thread only.
//
// The engine raises two custom events through the director's event dispatcher, right after the
// matching hook has run (no payload):
// - kEventComeToBackground, "event_come_to_background": the app has gone to the background
//   (the window lost the focus for longer than the debounce, was minimised, or is closing);
// - kEventComeToForeground, "event_come_to_foreground": it is back.
class Application {
public:
    static constexpr const char* kEventComeToBackground = "event_come_to_background";
    static constexpr const char* kEventComeToForeground = "event_come_to_foreground";

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running instance, or nullptr.
    static Application* getInstance();

    // Called once when the engine starts: build the view if there is none
    // (Director::setOpenGLView(GLView::create(...))), set the design resolution, run the first
    // scene. False ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app has gone to the background / is coming back (see the class comment).
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // The engine's side of going to the background and back: the hook, then the custom event.
    // Each does nothing when the app is already there, so a close right after a focus loss
    // runs the background handling once. The headless runner calls these for its
    // "background" and "foreground" commands.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_inBackground; }

    // Runs the game in its window: launches, then calls Director::step every animation interval
    // (1/60 s) with the time that really passed (at most kMaxStepSeconds) until the window is
    // closed or quit() is called, and ends cleanly: the background handling runs first (as when
    // a phone app goes away), then the director is reset and the view closed. While the
    // animation is stopped it only handles input and repaints when the window asks. Returns the process exit code:
    // 0, or 1 when launching failed or left no view.
    int run();
    // Ends run() after the current frame (from a button, a signal handler's flag, a test).
    void quit() { m_quitRequested = true; }

    // One turn of run()'s loop at steady time `now` (seconds): input, the focus debounce, and a
    // step when `stepDue`. Returns false when the loop should end. For tests, which drive time
    // themselves; run() uses it.
    bool runFrame(double now, bool stepDue, float dt);
    // The closing sequence of run(): background handling, director reset, view released.
    void shutdown();

    static constexpr float kMaxStepSeconds = 0.25f;

private:
    bool m_inBackground = false;
    bool m_quitRequested = false;
};

} // namespace engine
