#include "engine/app/Application.h"

#include "engine/app/GLView.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

Application* g_instance = nullptr;

// The atlases' pixels and their compressed data are blocks of megabytes that come and go at
// launch. glibc raises its mmap threshold each time such a block is freed, after which blocks of
// that size come from the heap and stay resident once freed; a fixed threshold hands every block
// of a megabyte or more back to the system when it goes. A threshold set in the environment wins.
void keepLargeBlocksOutOfTheHeap()
{
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 1024 * 1024;
    if (!std::getenv("MALLOC_MMAP_THRESHOLD_"))
        (void)mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

double steadySeconds()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

Application::Application()
{
    if (g_instance)
        log("Application: a second application object replaces the first");
    g_instance = this;
    keepLargeBlocksOutOfTheHeap();
}

Application::~Application()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::getInstance()
{
    return g_instance;
}

// Safe to repeat: the flag lets each change through once. Forcing the debouncer brings it to the
// same state, so its next poll does not report this change again.
void Application::enterBackground()
{
    if (m_inBackground)
        return;
    m_inBackground = true;
    if (GLView* view = Director::getInstance().getOpenGLView())
        view->getFocusDebouncer().force(true);
    applicationDidEnterBackground();
    Director::getInstance().getEventDispatcher().dispatchCustomEvent(kEventComeToBackground);
}

void Application::enterForeground()
{
    if (!m_inBackground)
        return;
    m_inBackground = false;
    if (GLView* view = Director::getInstance().getOpenGLView())
        view->getFocusDebouncer().force(false);
    applicationWillEnterForeground();
    Director::getInstance().getEventDispatcher().dispatchCustomEvent(kEventComeToForeground);
}

// Returns false to end the loop. Events are polled on each call, but the director steps only when
// a frame is due.
bool Application::runFrame(double now, bool stepDue, float dt)
{
    Director& director = Director::getInstance();
    GLView* view = director.getOpenGLView();
    if (!view)
        return false;
    const GLView::Events events = view->pollEvents(now);
    if (events.lifecycle == FocusDebouncer::Change::ToBackground)
        enterBackground();
    else if (events.lifecycle == FocusDebouncer::Change::ToForeground)
        enterForeground();
    if (events.quitRequested)
        m_quitRequested = true;
    if (m_quitRequested)
        return false;
    if (director.isAnimating()) {
        if (stepDue)
            director.step(std::clamp(dt, 0.0f, kMaxStepSeconds));
    } else if (events.repaintNeeded) {
        // While animation is stopped nothing is drawn on a schedule, so a window that was
        // uncovered or resized has to be redrawn here.
        director.drawScene();
    }
    return !m_quitRequested;
}

void Application::shutdown()
{
    // Comes first so that the application and its listeners hear of it while the view is still
    // set.
    enterBackground();
    Director& director = Director::getInstance();
    director.reset();
    director.setOpenGLView(nullptr);
}

int Application::run()
{
    m_quitRequested = false;
    if (!applicationDidFinishLaunching()) {
        log("Application: launching failed");
        shutdown();
        return 1;
    }
    Director& director = Director::getInstance();
    if (!director.getOpenGLView()) {
        log("Application: launched without a view");
        shutdown();
        return 1;
    }
    double last = steadySeconds();
    double nextFrame = last;
    bool wasAnimating = director.isAnimating();
    for (;;) {
        const double now = steadySeconds();
        const bool due = now >= nextFrame;
        // Time spent stopped does not count as one long frame.
        if (director.isAnimating() && !wasAnimating)
            last = now;
        wasAnimating = director.isAnimating();
        const float dt = static_cast<float>(now - last);
        if (!runFrame(now, due, dt))
            break;
        if (due) {
            last = now;
            const double interval = director.getAnimationInterval();
            nextFrame += interval;
            // After a stall, start counting again from now rather than racing to catch up.
            if (nextFrame < now)
                nextFrame = now + interval;
        }
        // Stopped (in the background, minimised or hidden) nothing is drawn: sleep until an event
        // comes, looking again a few times a second.
        if (!director.isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 250);
            continue;
        }
        const double wait = nextFrame - steadySeconds();
        if (wait > 0.0)
            SDL_Delay(static_cast<Uint32>(std::min(wait, 0.1) * 1000.0));
    }
    shutdown();
    return 0;
}

} // namespace engine
