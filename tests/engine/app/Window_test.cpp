// The window on SDL's dummy video driver (set by the test main): a real SDL window with a
// software renderer, fed with events pushed onto SDL's queue.
#include "engine/app/Application.h"
#include "engine/app/FocusDebouncer.h"
#include "engine/app/GLView.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/TextInputSink.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollView.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(FocusDebouncerTest, OnlyAChangeThatLastsTheDebounceCounts)
{
    using Change = FocusDebouncer::Change;
    FocusDebouncer focus(0.3);
    // A flicker: lost and back within the debounce raises nothing, now or later.
    focus.setFocused(false, 1.0);
    EXPECT_EQ(focus.poll(1.2), Change::None);
    focus.setFocused(true, 1.25);
    EXPECT_EQ(focus.poll(5.0), Change::None);
    EXPECT_FALSE(focus.isInBackground());

    // Lost for good: the background once, when the debounce has passed since the last change.
    focus.setFocused(false, 6.0);
    EXPECT_EQ(focus.poll(6.29), Change::None);
    EXPECT_EQ(focus.poll(6.3), Change::ToBackground);
    EXPECT_EQ(focus.poll(7.0), Change::None);
    EXPECT_TRUE(focus.isInBackground());

    // Back, with a flicker away in between that restarts the wait.
    focus.setFocused(true, 8.0);
    focus.setFocused(false, 8.1);
    focus.setFocused(true, 8.2);
    EXPECT_EQ(focus.poll(8.45), Change::None);
    EXPECT_EQ(focus.poll(8.5), Change::ToForeground);

    // Forced into the background (the window closing): no change is left pending.
    focus.force(true);
    EXPECT_EQ(focus.poll(20.0), Change::None);
}

TEST(GLViewTest, TheDefaultWindowFitsTheScreenWithoutGrowingPastTheDesign)
{
    struct Case {
        Size usable;
        Size expected;
    };
    const Case cases[] = {
        {{1024, 768}, {389, 691}}, // 0.9 × 768 / 1136 of the design
        {{2560, 1440}, {640, 1136}}, // room to spare: never larger than the design
        {{400, 2000}, {360, 639}}, // narrow: the width decides
        {{0, 0}, {640, 1136}}, // unknown screen
    };
    for (const Case& c : cases) {
        const Size fitted = GLView::fitWindowSize(Size(640, 1136), c.usable);
        EXPECT_EQ(fitted.width, c.expected.width) << c.usable.width << " x " << c.usable.height;
        EXPECT_EQ(fitted.height, c.expected.height) << c.usable.width << " x " << c.usable.height;
    }
}

// Records what the hooks and the custom events saw, in order.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("hook:background"); }
    void applicationWillEnterForeground() override { calls.push_back("hook:foreground"); }
    std::vector<std::string> calls;
};

class RecordingSink : public TextInputSink {
public:
    void insertText(const std::string& utf8) override { calls.push_back("insert:" + utf8); }
    void deleteBackward() override { calls.push_back("delete"); }
    void insertReturn() override { calls.push_back("return"); }
    void setCompositionText(const std::string& utf8) override
    {
        if (!utf8.empty())
            calls.push_back("compose:" + utf8);
    }
    std::vector<std::string> calls;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director.reset();
        // 320 × 1136 window points: the design is shown at half size, centred, with bars of
        // 284 points above and below.
        view = GLView::create("Nyamori test", 320, 1136);
        ASSERT_NE(view, nullptr);
        director.setOpenGLView(view);
        windowId = SDL_GetWindowID(view->getWindow());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(20, 60, 120, 255)));
        director.runWithScene(scene);

        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* touch, Event*) {
            record("began", touch);
            return true;
        };
        listener->onTouchMoved = [this](Touch* touch, Event*) { record("moved", touch); };
        listener->onTouchEnded = [this](Touch* touch, Event*) { record("ended", touch); };
        listener->onTouchCancelled = [this](Touch* touch, Event*) { record("cancelled", touch); };
        director.getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
        for (const char* name : {Application::kEventComeToBackground, Application::kEventComeToForeground})
            director.getEventDispatcher().addCustomEventListener(
                name, [this, name](EventCustom*) { app.calls.push_back(std::string("event:") + name); });
    }

    void TearDown() override
    {
        director.releaseTextInputSink(&sink);
        director.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void record(const char* what, Touch* touch)
    {
        const Vec2 p = touch->getLocation();
        touches.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.y)));
    }

    void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = windowId;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = windowId;
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    void pushWindowEvent(Uint8 what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = what;
        SDL_PushEvent(&event);
    }

    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = windowId;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    void pushText(Uint32 type, const char* text)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_TEXTINPUT) {
            event.text.windowID = windowId;
            SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        } else {
            event.edit.windowID = windowId;
            SDL_strlcpy(event.edit.text, text, sizeof(event.edit.text));
        }
        SDL_PushEvent(&event);
    }

    Director& director = Director::getInstance();
    RecordingApp app;
    RecordingSink sink;
    GLView* view = nullptr;
    Uint32 windowId = 0;
    std::vector<std::string> touches;
};

TEST_F(WindowTest, TheViewTakesItsOutputAsTheFrameAndLetterboxesTheDesign)
{
    EXPECT_FALSE(view->isHeadless());
    EXPECT_EQ(director.getRenderer(), view->getRenderer());
    EXPECT_EQ(director.getFrameSize().width, 320.0f);
    EXPECT_EQ(director.getFrameSize().height, 1136.0f);
    const Rect viewport = view->getRenderer()->getViewportPixels();
    EXPECT_EQ(viewport.origin.y, 284.0f);
    EXPECT_EQ(viewport.size.height, 568.0f);
    // The design's corners are where the touches say they are.
    const Vec2 bottomLeft = view->convertWindowToDesign(0, 284 + 567);
    EXPECT_NEAR(bottomLeft.x, 1.0f, 0.01f);
    EXPECT_NEAR(bottomLeft.y, 1.0f, 0.01f);
}

TEST_F(WindowTest, TheLeftButtonIsOneTouchInDesignPoints)
{
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 100); // on the bar above the design: ignored
    pushMouse(SDL_MOUSEMOTION, 20, 120);
    pushMouse(SDL_MOUSEBUTTONUP, 20, 120);
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 568, SDL_BUTTON_RIGHT); // other buttons: ignored
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 568); // the middle of the design
    pushMouse(SDL_MOUSEMOTION, 200, 468); // 40 right and 100 up, in window points
    pushMouse(SDL_MOUSEBUTTONUP, 200, 468);
    pushMouse(SDL_MOUSEMOTION, 210, 500); // no button down: no touch
    EXPECT_TRUE(app.runFrame(0.0, true, 1.0f / 60.0f));
    EXPECT_EQ(touches, (std::vector<std::string>{"began 321,567", "moved 401,767", "ended 401,767"}));
    EXPECT_EQ(director.getEventDispatcher().getActiveTouchCount(), 0u);

    // Losing the focus in the middle of a drag cancels the touch.
    touches.clear();
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 568);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONUP, 160, 568);
    app.runFrame(1.0, true, 1.0f / 60.0f);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0], "began 321,567");
    EXPECT_EQ(touches[1].rfind("cancelled", 0), 0u) << touches[1];
}

TEST_F(WindowTest, FocusLostAndRegainedRaiseBackgroundAndForegroundAfterTheDebounce)
{
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    app.runFrame(10.0, true, 0.0f);
    EXPECT_TRUE(app.calls.empty());
    app.runFrame(10.0 + FocusDebouncer::kDefaultDebounceSeconds, true, 0.0f);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"hook:background", "event:event_come_to_background"}));
    EXPECT_TRUE(app.isInBackground());
    // The click that brings the window back touches nothing.
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 568);
    pushMouse(SDL_MOUSEBUTTONUP, 160, 568);
    app.runFrame(11.0, true, 0.0f);
    EXPECT_TRUE(touches.empty());

    app.calls.clear();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    app.runFrame(20.0, true, 0.0f);
    app.runFrame(21.0, true, 0.0f);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"hook:foreground", "event:event_come_to_foreground"}));

    // A flicker changes nothing.
    app.calls.clear();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    app.runFrame(30.0, true, 0.0f);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    app.runFrame(30.1, true, 0.0f);
    app.runFrame(40.0, true, 0.0f);
    EXPECT_TRUE(app.calls.empty());
}

TEST_F(WindowTest, ClosingTheWindowRunsTheBackgroundHandlingOnceThenEnds)
{
    // Already in the background when the window closes: nothing runs twice.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    app.runFrame(0.0, true, 0.0f);
    app.runFrame(1.0, true, 0.0f);
    ASSERT_EQ(app.calls.size(), 2u);
    app.enterForeground();
    app.calls.clear();

    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(app.runFrame(2.0, true, 0.0f));
    app.shutdown();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"hook:background", "event:event_come_to_background"}));
    EXPECT_EQ(director.getOpenGLView(), nullptr);
    EXPECT_EQ(director.getRenderer(), nullptr);
}

TEST_F(WindowTest, AStoppedAnimationRepaintsWithoutStepping)
{
    app.runFrame(0.0, true, 0.5f);
    EXPECT_EQ(director.getTotalFrames(), 1u);
    EXPECT_FLOAT_EQ(director.getDeltaTime(), Application::kMaxStepSeconds); // a long frame is cut
    director.stopAnimation();
    app.runFrame(1.0, true, 1.0f / 60.0f);
    EXPECT_EQ(director.getTotalFrames(), 1u);
    // Uncovered while paused: drawn again, still without a step.
    SDL_Renderer* sdl = view->getRenderer()->getSdlRenderer();
    SDL_SetRenderDrawColor(sdl, 255, 0, 255, 255);
    SDL_RenderClear(sdl);
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    app.runFrame(1.5, true, 1.0f / 60.0f);
    EXPECT_EQ(director.getTotalFrames(), 1u);
    const Image picture = view->getRenderer()->readOutput();
    const Color4B middle = picture.getPixel(160, 568);
    EXPECT_EQ(middle.r, 20);
    EXPECT_EQ(middle.b, 120);
    director.startAnimation();
    app.runFrame(2.0, false, 1.0f / 60.0f); // not due: input only
    EXPECT_EQ(director.getTotalFrames(), 1u);
    app.runFrame(3.0, true, 1.0f / 60.0f);
    EXPECT_EQ(director.getTotalFrames(), 2u);
}

TEST_F(WindowTest, KeysBecomeTheGamesCommandsAndTheWheelScrollsTheViewUnderThePointer)
{
    std::vector<std::string> commands;
    for (const char* name : {GLView::kBackKeyEvent, GLView::kConfirmKeyEvent, GLView::kCopyKeyEvent})
        director.getEventDispatcher().addCustomEventListener(name,
                                                             [&commands, name](EventCustom*) { commands.push_back(name); });
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_RETURN);
    pushKey(SDLK_KP_ENTER);
    pushKey(SDLK_c, KMOD_LCTRL);
    pushKey(SDLK_c); // a plain c is nothing
    app.runFrame(0.0, true, 0.0f);
    EXPECT_EQ(commands, (std::vector<std::string>{GLView::kBackKeyEvent, GLView::kConfirmKeyEvent,
                                                  GLView::kConfirmKeyEvent, GLView::kCopyKeyEvent}));

    // While a text field has the focus, Enter and Ctrl+C are the field's.
    commands.clear();
    director.setTextInputSink(&sink);
    pushKey(SDLK_RETURN);
    pushKey(SDLK_c, KMOD_LCTRL);
    pushKey(SDLK_ESCAPE);
    app.runFrame(1.0, true, 0.0f);
    EXPECT_EQ(commands, (std::vector<std::string>{GLView::kBackKeyEvent}));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"return"}));
    director.releaseTextInputSink(&sink);

    // F11 and Alt+Enter toggle fullscreen (where the driver can), never a return or a yes.
    commands.clear();
    sink.calls.clear();
    const bool before = view->isFullscreen();
    pushKey(SDLK_F11);
    app.runFrame(2.0, true, 0.0f);
    const bool toggled = view->isFullscreen() != before;
    pushKey(SDLK_RETURN, KMOD_LALT);
    app.runFrame(3.0, true, 0.0f);
    if (toggled) {
        EXPECT_EQ(view->isFullscreen(), before);
    }
    EXPECT_TRUE(commands.empty());

    // The wheel over a scroll view scrolls it; a raise request is handled on the way.
    ui::ScrollView* list = ui::ScrollView::create();
    list->setContentSize(Size(640, 400));
    list->setInnerContainerSize(Size(640, 1200));
    list->setPosition(Vec2(0, 368));
    director.getRunningScene()->addChild(list);
    app.runFrame(4.0, true, 1.0f / 60.0f);
    const float top = list->getInnerContainerPosition().y;
    GLView::requestRaise();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = windowId;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    wheel.wheel.mouseX = 160; // the window's middle: design (320, 568)
    wheel.wheel.mouseY = 568;
    SDL_PushEvent(&wheel);
    for (int i = 0; i < 30; ++i)
        app.runFrame(5.0 + i / 60.0, true, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + ui::ScrollView::kWheelStep);
}

TEST_F(WindowTest, KeyboardAndImeTextReachOnlyTheFocusedSink)
{
    pushText(SDL_TEXTINPUT, "x");
    pushKey(SDLK_BACKSPACE);
    app.runFrame(0.0, true, 0.0f);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_FALSE(SDL_IsTextInputActive());

    director.setTextInputSink(&sink);
    pushText(SDL_TEXTINPUT, "a");
    pushText(SDL_TEXTEDITING, "ねk"); // an IME composing
    pushText(SDL_TEXTINPUT, "ねこ"); // and committing
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    app.runFrame(1.0, true, 0.0f);
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"insert:a", "compose:ねk", "insert:ねこ", "delete", "return"}));
    EXPECT_TRUE(SDL_IsTextInputActive());

    // Paste: one line, control characters dropped.
    sink.calls.clear();
    SDL_SetClipboardText("tama\nchan");
    pushKey(SDLK_v, KMOD_LCTRL);
    app.runFrame(2.0, true, 0.0f);
    if (SDL_HasClipboardText()) { // the dummy driver may keep no clipboard
        EXPECT_EQ(sink.calls, (std::vector<std::string>{"insert:tama chan"}));
    }

    // A field that lost the focus to another cannot take the other's away.
    RecordingSink other;
    director.setTextInputSink(&other);
    director.releaseTextInputSink(&sink);
    EXPECT_EQ(director.getTextInputSink(), &other);
    director.releaseTextInputSink(&other);
    app.runFrame(3.0, true, 0.0f);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

} // namespace

namespace {

TEST_F(WindowTest, AResizedWindowLetterboxesAgainAndTouchesFollow)
{
    // Wider than the design: bars left and right, the design at 600 / 1136 of its size.
    SDL_SetWindowSize(view->getWindow(), 1000, 600);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    app.runFrame(0.0, true, 1.0f / 60.0f);
    ASSERT_EQ(director.getFrameSize().width, 1000.0f);
    ASSERT_EQ(director.getFrameSize().height, 600.0f);
    const Rect viewport = view->getRenderer()->getViewportPixels();
    const float scale = 600.0f / 1136.0f;
    EXPECT_NEAR(viewport.size.width, 640.0f * scale, 1.0f);
    EXPECT_NEAR(viewport.origin.x, (1000.0f - 640.0f * scale) / 2.0f, 1.0f);
    EXPECT_NEAR(viewport.size.height, 600.0f, 0.5f);

    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 300); // on the left bar: ignored
    pushMouse(SDL_MOUSEBUTTONUP, 100, 300);
    pushMouse(SDL_MOUSEBUTTONDOWN, 900, 300); // on the right bar: ignored
    pushMouse(SDL_MOUSEBUTTONUP, 900, 300);
    pushMouse(SDL_MOUSEBUTTONDOWN, 500, 300); // the middle of the window is the middle of the design
    pushMouse(SDL_MOUSEBUTTONUP, 500, 0); // the top edge
    app.runFrame(1.0, true, 1.0f / 60.0f);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0], "began 320,567");
    EXPECT_EQ(touches[1], "ended 320,1135");
}

// A sink standing where a text field would: 200 × 60 design points, its bottom-left corner at
// (100, 800).
class FieldSink : public RecordingSink {
public:
    Rect getTextInputArea() const override { return Rect(100.0f, 800.0f, 200.0f, 60.0f); }
};

TEST_F(WindowTest, TheImeIsToldWhereTheFocusedFieldIsInWindowPoints)
{
    FieldSink field;
    director.setTextInputSink(&field);
    app.runFrame(0.0, true, 0.0f);
    // Half size, below the 284-point bar: the field's top edge (860) is 276 design points
    // under the design's top.
    Rect told = view->getTextInputRect();
    EXPECT_EQ(told.origin.x, 50.0f);
    EXPECT_EQ(told.origin.y, 284.0f + 138.0f);
    EXPECT_EQ(told.size.width, 100.0f);
    EXPECT_EQ(told.size.height, 30.0f);

    // The window resized: the place follows the new letterbox.
    SDL_SetWindowSize(view->getWindow(), 1000, 568);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    app.runFrame(1.0, true, 0.0f);
    told = view->getTextInputRect();
    EXPECT_EQ(told.origin.x, 340.0f + 50.0f);
    EXPECT_EQ(told.origin.y, 138.0f);
    EXPECT_EQ(told.size.width, 100.0f);
    EXPECT_EQ(told.size.height, 30.0f);
    director.releaseTextInputSink(&field);
    app.runFrame(2.0, true, 0.0f);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_TRUE(view->getTextInputRect().size.isEmpty());
}

TEST(GLViewMappingTest, WindowPointsBecomeDesignPointsOnDenseScreens)
{
    // The mouse speaks window points; the picture is drawn in the drawable's pixels, 1, 2 or
    // 1.5 of them a point. The same point is the same design point at every density.
    struct Case {
        Size window;
        Size frame;
        int x, y;
        Vec2 design;
        bool onBar;
    };
    const Case cases[] = {
        {{320, 568}, {320, 568}, 160, 284, {321.0f, 567.0f}, false},
        {{320, 568}, {640, 1136}, 160, 284, {321.0f, 567.0f}, false},
        {{320, 568}, {480, 852}, 160, 284, {321.0f, 567.0f}, false},
        {{320, 568}, {640, 1136}, 0, 0, {1.0f, 1135.0f}, false},
        // 2 pixels a point, 40-point bars left and right.
        {{400, 568}, {800, 1136}, 40, 0, {1.0f, 1135.0f}, false},
        {{400, 568}, {800, 1136}, 20, 100, {}, true},
    };
    Director& director = Director::getInstance();
    for (const Case& c : cases) {
        director.reset();
        director.setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        director.setFrameSize(c.frame.width, c.frame.height);
        const Vec2 point = GLView::convertWindowToDesign(c.x, c.y, c.window, c.frame);
        const bool inside = point.x >= 0.0f && point.y >= 0.0f && point.x <= 640.0f && point.y <= 1136.0f;
        EXPECT_EQ(inside, !c.onBar) << c.frame.width << " " << c.x << "," << c.y;
        if (c.onBar)
            continue;
        EXPECT_NEAR(point.x, c.design.x, 0.01f) << c.frame.width << " " << c.x << "," << c.y;
        EXPECT_NEAR(point.y, c.design.y, 0.01f) << c.frame.width << " " << c.x << "," << c.y;
    }

    // And back, for the IME: a field of 200 × 60 design points at (100, 800) in a 320 × 568
    // point window, whatever the density.
    for (const Size frame : {Size(320, 568), Size(640, 1136), Size(480, 852)}) {
        director.reset();
        director.setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        director.setFrameSize(frame.width, frame.height);
        const Rect area = GLView::convertDesignToWindow(Rect(100, 800, 200, 60), Size(320, 568), frame);
        EXPECT_NEAR(area.origin.x, 50.0f, 0.01f) << frame.width;
        EXPECT_NEAR(area.origin.y, 138.0f, 0.01f) << frame.width;
        EXPECT_NEAR(area.size.width, 100.0f, 0.01f) << frame.width;
        EXPECT_NEAR(area.size.height, 30.0f, 0.01f) << frame.width;
    }
    director.reset();
}

} // namespace
