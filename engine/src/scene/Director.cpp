/*
 * Runs each frame for the one running scene, keeps the scenes it covers on a stack, and maps
 * window pixels to design units. A scene enters at once if none is running or pending; otherwise
 * the change is noted in m_nextScene and m_cleanupOutgoingScene, and step() carries it out early
 * in the next frame, before time advances and the scene is drawn. m_isStepping stops step,
 * drawScene and reset from running inside one another. Scale, visible area and viewport are worked
 * out from the design size, frame size and policy at each call, so changing these needs no
 * refresh.
 */
#include "engine/scene/Director.h"

#include "engine/app/GLView.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadTasks.h"
#include "engine/events/TextInputSink.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/text/Label.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>

namespace engine {

namespace {

// The real clock, for the frame statistics only (the game's time is the stepped one).
double wallSeconds()
{
    // A steady clock does not jump when the system time is set, so differences between readings
    // hold; a single reading means nothing.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

namespace {

constexpr Size kDefaultDesignSize{640.0f, 1136.0f};

// getViewScale divides by the design size and other methods divide by the scale, so a zero in
// either size would end in a division by zero.
bool isUsableSize(float width, float height)
{
    return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

} // namespace

Director& Director::getInstance()
{
    // Never destroyed: nodes released by the autorelease pool at process exit still reach the
    // scheduler and the action manager from their destructors.
    static Director* instance = new Director();
    return *instance;
}

// With both sizes equal the scale is 1 and the viewport starts at 0,0 until real sizes are set.
Director::Director() : m_designSize(kDefaultDesignSize), m_frameSize(kDefaultDesignSize) {}

// This and replaceScene call each other but cannot loop: this one hands over when a scene is
// running or pending, and replaceScene hands back when neither is.
void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log("Director: runWithScene with no scene");
        return;
    }
    if (m_runningScene || m_nextScene) {
        log("Director: runWithScene while a scene is running; replacing it instead");
        replaceScene(scene);
        return;
    }
    // Set before the scene enters, so that a replaceScene or pushScene made while it enters is
    // queued for the next step instead of being run at once.
    m_runningScene = scene;
    scene->dispatchEnter();
    scene->dispatchEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log("Director: replaceScene with no scene");
        return;
    }
    if (!m_runningScene && !m_nextScene) {
        runWithScene(scene);
        return;
    }
    // There is room for one pending change: a later request before the next step overwrites both
    // the scene and the flag.
    m_nextScene = scene;
    m_cleanupOutgoingScene = true;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        log("Director: pushScene with no scene");
        return;
    }
    if (!m_runningScene && !m_nextScene) {
        runWithScene(scene);
        return;
    }
    m_nextScene = scene;
    // This flag is what makes the change a push. The outgoing scene reaches m_sceneStack in
    // switchToNextScene, not here, so a popScene before the next step does not find it there.
    m_cleanupOutgoingScene = false;
}

// The uncovered scene comes back by the same path as a replacement. With A covered by B, a pop
// leaves the stack empty and makes A pending; at the next step B exits and is cleaned up, and A
// enters again.
void Director::popScene()
{
    if (m_sceneStack.empty()) {
        log("Director: popScene with no scene underneath; ignored");
        return;
    }
    m_nextScene = std::move(m_sceneStack.back());
    m_sceneStack.pop_back();
    m_cleanupOutgoingScene = true;
}

void Director::switchToNextScene()
{
    // The local references keep both scenes alive through the callbacks below. The members are
    // reset before any callback runs, so a change requested from one stays pending for the next
    // step instead of being wiped here.
    RefPtr<Scene> outgoing = m_runningScene;
    RefPtr<Scene> incoming = std::move(m_nextScene);
    m_nextScene = nullptr;
    bool cleanupOutgoing = m_cleanupOutgoingScene;
    m_cleanupOutgoingScene = true;

    auto* startingTransition = dynamic_cast<TransitionScene*>(incoming.get());
    auto* endingTransition = dynamic_cast<TransitionScene*>(outgoing.get());
    // The scene a finished transition hands over entered when the transition started.
    const bool incomingHasEntered = endingTransition && endingTransition->hasHandedOver(incoming.get());

    if (outgoing) {
        outgoing->dispatchExitTransitionDidStart();
        if (startingTransition) {
            // The transition keeps drawing the outgoing scene and lets it exit when it ends.
            startingTransition->takeOutgoingScene(outgoing.get(), cleanupOutgoing);
        } else {
            outgoing->dispatchExit();
            if (cleanupOutgoing)
                outgoing->cleanup();
        }
        // A pushed-over scene skipped cleanup and waits here until popScene takes it back; this
        // holds under a transition too.
        if (!cleanupOutgoing)
            m_sceneStack.push_back(outgoing);
    }
    m_runningScene = incoming;
    if (incoming) {
        // Without this test, a scene that a transition has already brought in would be entered
        // twice.
        if (!incomingHasEntered)
            incoming->dispatchEnter();
        incoming->dispatchEnterTransitionDidFinish();
    }
}

void Director::runOnMainThread(std::function<void()> fn)
{
    MainThreadTasks::getInstance().post(std::move(fn));
}

void Director::step(float dt)
{
    if (m_isStepping) {
        log("Director: step called from inside a step; ignored");
        return;
    }
    // A bad frame time does not drop the frame: tasks, scene changes and drawing still happen,
    // with time standing still. There is no upper limit, so a long pause reaches the scheduler and
    // actions in full.
    if (!std::isfinite(dt) || dt < 0.0f) {
        log("Director: bad frame time %g; stepping 0 s", static_cast<double>(dt));
        dt = 0.0f;
    }
    m_isStepping = true;
    m_deltaTime = dt;

    // Tasks first: what an earlier frame queued for "the next step" (a cleared save value, a
    // host's answer) has happened before a scene replaced in that frame enters and reads it.
    MainThreadTasks::getInstance().runQueued();
    if (m_nextScene)
        switchToNextScene();
    // Stepped device time follows the frames; fixed time stands still by definition.
    if (Clock& clock = Clock::getInstance(); clock.mode() == Clock::Mode::Stepped)
        clock.advance(dt);
    // Taken after the tasks and the scene change, so their cost does not show in the milliseconds
    // figure.
    const double started = wallSeconds();
    m_scheduler.update(dt);
    m_actionManager.update(dt);
    // Without a renderer the frame still counts, and the scheduler and actions still advance; just
    // the drawing is left out.
    if (m_renderer && m_runningScene) {
        m_renderer->beginFrame();
        m_runningScene->visit(*m_renderer, AffineTransform::identity());
        drawStats(started);
        m_renderer->endFrame();
    }
    ++m_totalFrames;
    m_isStepping = false;
    // Emptied after drawing, so that objects autoreleased during the update are still there when
    // the scene is visited.
    AutoreleasePool::getInstance().clear();
}

void Director::drawStats(double stepStarted)
{
    // Dropping the box while the display is off means that switching it on again starts with fresh
    // counters.
    if (!m_displayStats) {
        m_stats = nullptr;
        return;
    }
    static constexpr float kFontSize = 20.0f;
    if (!m_stats) {
        LayerColor* box = LayerColor::create(Color4B(0, 0, 0, 160), 190.0f, kFontSize + 12.0f);
        Label* text = Label::create();
        text->setFontSize(kFontSize);
        text->setTextColor(Color4B(255, 255, 255, 255));
        text->setAnchorPoint(Vec2::zero());
        text->setPosition(6.0f, 4.0f);
        text->setName("text");
        box->addChild(text);
        box->setPosition(getVisibleOrigin());
        m_stats = box;
        m_statsSince = stepStarted;
        m_statsWorkSeconds = 0.0;
        m_statsFrames = 0;
        text->setString("-- fps");
    }
    // Half a second of frames per figure, so that it can be read.
    ++m_statsFrames;
    // Covers the update and the scene's drawing, but not the overlay's own drawing or endFrame,
    // which come later.
    m_statsWorkSeconds += wallSeconds() - stepStarted;
    const double elapsed = stepStarted - m_statsSince;
    if (elapsed >= 0.5) {
        char line[64];
        // With 30 frames counted over 0.5 s and 0.12 s of work in them, this writes "60 fps  4.0
        // ms".
        std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", static_cast<double>(m_statsFrames) / elapsed,
                      m_statsWorkSeconds * 1000.0 / static_cast<double>(m_statsFrames));
        static_cast<Label*>(m_stats->getChildByName("text"))->setString(line);
        m_statsSince = stepStarted;
        m_statsWorkSeconds = 0.0;
        m_statsFrames = 0;
    }
    m_stats->visit(*m_renderer, AffineTransform::identity());
}

// Empty until a step has drawn with the statistics on. After they are switched off, the last text
// remains until the next drawn step drops the box.
std::string Director::getStatsText() const
{
    if (!m_stats)
        return "";
    const Node* text = m_stats->getChildByName("text");
    return text ? static_cast<const Label*>(text)->getString() : "";
}

// Redraws the scene as it stands: no tasks, no scene change, no time, no frame count and no
// statistics. The flag makes a step() called while drawing a no-op.
void Director::drawScene()
{
    if (m_isStepping || !m_renderer || !m_runningScene)
        return;
    m_isStepping = true;
    m_renderer->beginFrame();
    m_runningScene->visit(*m_renderer, AffineTransform::identity());
    m_renderer->endFrame();
    m_isStepping = false;
    AutoreleasePool::getInstance().clear();
}

void Director::setOpenGLView(GLView* view)
{
    if (view == m_view.get())
        return;
    // Holds the new view for the whole call, so that letting go of the old one cannot take the new
    // one with it.
    RefPtr<GLView> keep(view);
    // When the view is set to null, a renderer that did not come from the old view stays in use.
    if (m_view && m_renderer == m_view->getRenderer())
        m_renderer = nullptr;
    m_view = view;
    if (view) {
        m_renderer = view->getRenderer();
        view->updateFrameSize();
    }
}

void Director::setAnimationInterval(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0 || seconds > 1.0) {
        log("Director: bad animation interval %g s; unchanged", seconds);
        return;
    }
    m_animationInterval = seconds;
}

// A sink that has already been displaced by another must not clear its successor, hence the
// comparison.
void Director::releaseTextInputSink(TextInputSink* sink)
{
    if (m_textInputSink == sink)
        m_textInputSink = nullptr;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (!isUsableSize(width, height)) {
        log("Director: bad design resolution %g x %g; unchanged", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
}

void Director::setFrameSize(float width, float height)
{
    if (!isUsableSize(width, height)) {
        log("Director: bad frame size %g x %g; unchanged", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    m_frameSize = Size(width, height);
}

// Pixels per design unit. For a 640 x 1136 design in a 1280 x 1704 frame the ratios are 2 and 1.5:
// ShowAll takes 1.5, so the whole design fits with bars at the sides, and the other policies take
// 2, which fills the frame and crops the height.
float Director::getViewScale() const
{
    float scaleX = m_frameSize.width / m_designSize.width;
    float scaleY = m_frameSize.height / m_designSize.height;
    return m_policy == ResolutionPolicy::ShowAll ? std::min(scaleX, scaleY) : std::max(scaleX, scaleY);
}

Size Director::getVisibleSize() const
{
    if (m_policy == ResolutionPolicy::ShowAll)
        return m_designSize;
    float scale = getViewScale();
    // In that crop the visible part is 640 x 852, with its origin at 0,142. The min keeps rounding
    // from making it larger than the design, which would turn the origin negative.
    return {std::min(m_designSize.width, m_frameSize.width / scale),
            std::min(m_designSize.height, m_frameSize.height / scale)};
}

Vec2 Director::getVisibleOrigin() const
{
    Size visible = getVisibleSize();
    return {(m_designSize.width - visible.width) * 0.5f, (m_designSize.height - visible.height) * 0.5f};
}

// The origin is negative where the design is cropped: at scale 2 the height is 2272 in a 1704
// frame, giving y = -284. At scale 1.5 the side bars give x = 160.
Rect Director::getViewport() const
{
    float scale = getViewScale();
    float width = m_designSize.width * scale;
    float height = m_designSize.height * scale;
    return {(m_frameSize.width - width) * 0.5f, (m_frameSize.height - height) * 0.5f, width, height};
}

Vec2 Director::convertViewToDesign(const Vec2& pixel) const
{
    Rect viewport = getViewport();
    float scale = getViewScale();
    // Pixel y grows downwards and design y upwards, so y is flipped. Pixels in the bars are not
    // clamped and land outside the design: with bars of 160 at scale 1.5, pixel x 0 becomes about
    // -106.7.
    return {(pixel.x - viewport.origin.x) / scale, m_designSize.height - (pixel.y - viewport.origin.y) / scale};
}

void Director::reset()
{
    if (m_isStepping) {
        log("Director: reset called from inside a step; ignored");
        return;
    }
    m_nextScene = nullptr;
    RefPtr<Scene> running = std::move(m_runningScene);
    m_runningScene = nullptr;
    if (running) {
        if (running->isRunning()) {
            running->dispatchExitTransitionDidStart();
            running->dispatchExit();
        }
        running->cleanup();
    }
    // Moved out first, so that a cleanup handler sees an empty stack and cannot alter the list
    // being walked. These scenes are not sent exit events here, just cleaned up.
    auto stacked = std::move(m_sceneStack);
    m_sceneStack.clear();
    for (auto& scene : stacked)
        scene->cleanup();
    // The scenes are let go before the actions and schedules are swept, because node destructors
    // still reach both managers.
    stacked.clear();
    running = nullptr;

    m_actionManager.removeAllActions();
    m_scheduler.unscheduleAll();
    MainThreadTasks::getInstance().discard();
    m_eventDispatcher.reset();

    m_cleanupOutgoingScene = true;
    m_totalFrames = 0;
    m_deltaTime = 0.0f;
    m_designSize = kDefaultDesignSize;
    m_frameSize = kDefaultDesignSize;
    m_policy = ResolutionPolicy::ShowAll;
    m_renderer = nullptr;
    m_view = nullptr;
    m_textInputSink = nullptr;
    m_animationInterval = 1.0 / 60.0;
    m_animating = true;
    m_displayStats = false;
    m_stats = nullptr;
    AutoreleasePool::getInstance().clear();
}

} // namespace engine
