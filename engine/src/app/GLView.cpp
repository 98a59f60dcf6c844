/*
 * Opens an SDL window (or a renderer without one) and turns SDL's events into touches, text, wheel
 * and key events for the Director's dispatcher and text sink. pollEvents drives it: it refreshes
 * the frame size, drains the queue through handleEvent, asks the focus debouncer for a due
 * lifecycle change and then matches SDL's text input to the current sink. The focus, minimised and
 * mouse-down flags last from one call to the next. The windowed size and the fullscreen flag go to
 * a plist on a fullscreen switch and on destruction, and create reads them back.
 */
#include "engine/app/GLView.h"

#include "engine/app/Clipboard.h"
#include "engine/core/Log.h"
#include "engine/core/Variant.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/TextInputSink.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/ScrollView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace engine {

namespace {

// Room left around a default-sized window for the title bar and panels, as a share of the
// usable area.
constexpr float kScreenShare = 0.9f;
// Smallest window the user can shrink it to, in window points (a quarter of the design).
constexpr int kMinimumWidth = 160;
// Both minimums are also the lower bounds in loadWindowState, so raising one rejects files saved
// by smaller windows.
constexpr int kMinimumHeight = 284;
// Larger than any screen: a remembered size beyond it is not ours.
constexpr int kMaximumSide = 16384;

// SDL's event type of a raise request (registered once; SDL_PushEvent is thread-safe).
Uint32 raiseEventType()
{
    // The number is reserved for the whole process, so it is asked for once. SDL answers with the
    // value of -1 when none are left, which the callers test for.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

bool initVideo()
{
    // SDL counts subsystem starts, so a second one would only raise the count.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLView: no video (%s)", SDL_GetError());
        return false;
    }
    return true;
}

// Text pasted into a one-line field: line breaks and tabs become spaces, other control
// characters go.
std::string pastableText(const char* clipboard)
{
    std::string text;
    // Works byte by byte: the bytes of a multi-byte UTF-8 character are 0x80 or more and pass
    // unchanged once read as unsigned. A tab between two letters becomes one space, and a CR LF
    // pair becomes two.
    for (const char* p = clipboard; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n' || c == '\r' || c == '\t')
            text.push_back(' ');
        else if (c >= 0x20 && c != 0x7f)
            text.push_back(static_cast<char>(c));
    }
    return text;
}

} // namespace

// Zero or less for either side asks for the remembered size or, failing that, the design size
// fitted to the display; two positive sides are used as given. Returns null when video, the window
// or the renderer cannot be had. The view is autoreleased, so a caller that keeps it must retain
// it.
GLView* GLView::create(const std::string& title, int width, int height)
{
    if (!initVideo())
        return nullptr;
    const Director& director = Director::getInstance();
    // Only a window of the usual size remembers its state (one of a given size is a caller's).
    const bool remembers = width <= 0 || height <= 0;
    const std::string statePath = remembers ? FileUtils::getInstance().getWritablePath() + kWindowStateFile : "";
    const std::optional<WindowState> remembered = remembers ? loadWindowState(statePath) : std::nullopt;
    if (remembered) {
        width = remembered->width;
        height = remembered->height;
        SDL_Rect usable{0, 0, 0, 0};
        // A window remembered from a larger screen still fits this one.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The upper bound is raised to at least the minimum, because std::clamp is undefined
            // when the low bound exceeds the high one. On a display 150 points wide the range
            // becomes 160 to 160.
            width = std::clamp(width, kMinimumWidth, std::max(kMinimumWidth, usable.w));
            height = std::clamp(height, kMinimumHeight, std::max(kMinimumHeight, usable.h));
        }
    }
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        // Without usable bounds the design size stands in for the area, so the window comes out at
        // 0.9 of the design.
        Size area(static_cast<float>(director.getWinSize().width), static_cast<float>(director.getWinSize().height));
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            area = Size(static_cast<float>(usable.w), static_cast<float>(usable.h));
        const Size fitted = fitWindowSize(director.getWinSize(), area);
        width = static_cast<int>(fitted.width);
        height = static_cast<int>(fitted.height);
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log("GLView: cannot open a %d x %d window (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    auto renderer = SdlRenderer::createForWindow(window, false);
    if (!renderer) {
        // No view owns the window yet, so it has to be destroyed here.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto* view = new GLView();
    view->m_window = window;
    view->m_renderer = std::move(renderer);
    // Set before setFullscreen below, which saves the state: rememberWindowState writes nothing
    // while the recorded size is zero.
    view->m_windowedWidth = width;
    view->m_windowedHeight = height;
    // Empty for a window of a given size, which keeps rememberWindowState from writing.
    view->m_statePath = statePath;
    if (remembered && remembered->fullscreen)
        view->setFullscreen(true);
    // SDL turns text input on for every new window; it stays off until a text field wants it.
    SDL_StopTextInput();
    view->autorelease();
    return view;
}

// Sizes are output pixels. With no window, pollEvents returns at once and setFullscreen does
// nothing.
GLView* GLView::createHeadless(int widthPx, int heightPx)
{
    auto renderer = SdlRenderer::createHeadless(widthPx, heightPx);
    if (!renderer)
        return nullptr;
    auto* view = new GLView();
    view->m_renderer = std::move(renderer);
    view->autorelease();
    return view;
}

GLView::~GLView()
{
    // The Director must not keep a pointer to the renderer destroyed below; a renderer that
    // belongs to someone else stays set.
    if (Director::getInstance().getRenderer() == m_renderer.get())
        Director::getInstance().setRenderer(nullptr);
    if (m_textInputOn)
        SDL_StopTextInput();
    // Needs the live window, whose flags and size it reads, so it comes before the window is
    // destroyed.
    rememberWindowState();
    // The renderer goes before its window.
    m_renderer.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
}

bool GLView::isDisplayAvailable()
{
#if defined(__linux__)
    // No X server or Wayland compositor named and no driver asked for: no display. Saves SDL
    // probing (and the Wayland library complaining on stderr) for nothing.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return false;
#endif
    // Starts SDL's video if it is not up yet and leaves it running.
    if (!initVideo())
        return false;
    // The dummy and offscreen drivers start without a screen, so a successful start alone proves
    // no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

// Shrinks the design to the allowed share of the area, keeping its proportions and never enlarging
// it. For a 640 x 1136 design on a 1920 x 1040 area the width would allow 2.7 and the height 0.9 *
// 1040 / 1136 = 0.824; the smaller wins and gives 527 x 936. An empty area leaves the design at
// full size.
Size GLView::fitWindowSize(const Size& design, const Size& usableArea)
{
    if (design.isEmpty())
        return design;
    float scale = 1.0f;
    if (!usableArea.isEmpty())
        scale = std::min({1.0f, kScreenShare * usableArea.width / design.width,
                          kScreenShare * usableArea.height / design.height});
    return Size(std::round(design.width * scale), std::round(design.height * scale));
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    Director::getInstance().setDesignResolutionSize(width, height, policy);
    updateFrameSize();
}

Size GLView::getFrameSize() const
{
    // Output pixels, which can be more than the window points SDL_GetWindowSize reports.
    return Size(static_cast<float>(m_renderer->getOutputWidth()), static_cast<float>(m_renderer->getOutputHeight()));
}

void GLView::updateFrameSize() const
{
    const Size frame = getFrameSize();
    // An empty output is not passed on, so the Director keeps the last usable size.
    if (!frame.isEmpty())
        Director::getInstance().setFrameSize(frame.width, frame.height);
}

Vec2 GLView::convertWindowToDesign(int x, int y) const
{
    // Without a window the size stays 0 x 0, which the overload below takes as a scale of 1: the
    // coordinates then count as output pixels.
    int windowWidth = 0, windowHeight = 0;
    if (m_window)
        SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    return convertWindowToDesign(x, y, Size(static_cast<float>(windowWidth), static_cast<float>(windowHeight)),
                                 getFrameSize());
}

Vec2 GLView::convertWindowToDesign(int x, int y, const Size& windowSize, const Size& frameSize)
{
    // Window points to output pixels (they differ on high-density screens), then to design.
    float scaleX = 1.0f, scaleY = 1.0f;
    if (!windowSize.isEmpty() && !frameSize.isEmpty()) {
        scaleX = frameSize.width / windowSize.width;
        scaleY = frameSize.height / windowSize.height;
    }
    // The half aims at the middle of the window point. With a 400-point window on 800 pixels, x =
    // 10 covers pixels 20 and 21 and becomes (10 + 0.5) * 2 = 21, the line between them.
    return Director::getInstance().convertViewToDesign(
        Vec2((static_cast<float>(x) + 0.5f) * scaleX, (static_cast<float>(y) + 0.5f) * scaleY));
}

// Goes from design units to output pixels by the view scale and viewport origin, then to window
// points. Design y runs upward and window y downward, so the top edge comes from getMaxY: with a
// design 1136 high, a scale of 0.5, no letterbox and equal window and frame sizes, a field
// reaching up to 1000 has its top at (1136 - 1000) * 0.5 = 68. Empty sizes or a scale of zero give
// an empty rectangle instead of a division by zero.
Rect GLView::convertDesignToWindow(const Rect& design, const Size& windowSize, const Size& frameSize)
{
    const Director& director = Director::getInstance();
    const Rect viewport = director.getViewport();
    const float scale = director.getViewScale();
    if (windowSize.isEmpty() || frameSize.isEmpty() || scale <= 0.0f)
        return Rect();
    const float toWindowX = windowSize.width / frameSize.width;
    const float toWindowY = windowSize.height / frameSize.height;
    const float left = (viewport.origin.x + design.getMinX() * scale) * toWindowX;
    const float top = (viewport.origin.y + (director.getWinSize().height - design.getMaxY()) * scale) * toWindowY;
    return Rect(left, top, design.size.width * scale * toWindowX, design.size.height * scale * toWindowY);
}

// At most one lifecycle change is reported per call; once one is found the debouncer is not asked
// again, so a further change waits for a later call.
GLView::Events GLView::pollEvents(double now)
{
    Events out;
    if (!m_window)
        return out;
    // Comes before the events, so that mouse positions are converted with the current output size.
    updateFrameSize();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event, now, out);
    // The debounce can run out while no window event arrives, so the debouncer is asked here too.
    if (out.lifecycle == FocusDebouncer::Change::None)
        out.lifecycle = m_focus.poll(now);
    // Comes after the events, since a listener called for one of them may have changed the sink.
    syncTextInput();
    return out;
}

// Touches no window itself: the queued event makes handleEvent restore and raise it on the thread
// that polls. Does nothing while SDL's video is down or when no event type could be registered.
void GLView::requestRaise()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || raiseEventType() == static_cast<Uint32>(-1))
        return;
    SDL_Event event{};
    event.type = raiseEventType();
    SDL_PushEvent(&event);
}

// Fields of out are set but not cleared here, so one quit or repaint request survives the rest of
// the batch.
void GLView::handleEvent(const SDL_Event& event, double now, Events& out)
{
    Director& director = Director::getInstance();
    EventDispatcher& dispatcher = director.getEventDispatcher();
    const Uint32 ourWindow = m_window ? SDL_GetWindowID(m_window) : 0;
    // Tested ahead of the switch because the number is known only at run time and cannot be a case
    // label.
    if (m_window && event.type == raiseEventType() && raiseEventType() != static_cast<Uint32>(-1)) {
        SDL_RestoreWindow(m_window);
        SDL_RaiseWindow(m_window);
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        out.quitRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != ourWindow)
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.quitRequested = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_focused = false;
            // The button may now be released over another window without an event for this one, so
            // a touch in progress ends here.
            cancelMouseTouch();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            m_minimized = true;
            cancelMouseTouch();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            m_minimized = false;
            out.repaintNeeded = true;
            break;
        // SDL sends SIZE_CHANGED for each change and adds RESIZED when it came from outside the
        // program, so one drag step can run this twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateFrameSize();
            out.repaintNeeded = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            out.repaintNeeded = true;
            break;
        default:
            break;
        }
        // Foreground needs both focus and a window that is not minimised, which is why the two are
        // tracked apart. An event that leaves the result as it was does not restart the debounce,
        // since setFocused ignores an equal value.
        m_focus.setFocused(m_focused && !m_minimized, now);
        // A change that became due before this event counts now, ahead of newer ones.
        if (out.lifecycle == FocusDebouncer::Change::None)
            out.lifecycle = m_focus.poll(now);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A click that brings a backgrounded window back is not a touch on the paused game.
        if (event.button.windowID != ourWindow || event.button.button != SDL_BUTTON_LEFT || m_focus.isInBackground())
            break;
        {
            const Vec2 point = convertWindowToDesign(event.button.x, event.button.y);
            const Size design = director.getWinSize();
            // Points exactly on an edge still count as inside.
            if (point.x < 0.0f || point.y < 0.0f || point.x > design.width || point.y > design.height)
                break; // on a letterbox bar
            // A press while still down (a release lost outside the window) cancels the old one.
            m_mouseDown = true;
            // The mouse is touch 0 for all codes. Cancelling a press that is still down is left to
            // dispatchTouch.
            dispatcher.dispatchTouch(EventTouch::EventCode::Began, 0, point);
        }
        break;
    case SDL_MOUSEMOTION:
        // Only the press has to start inside the design: a drag that wanders over a letterbox bar
        // is still followed.
        if (event.motion.windowID != ourWindow || !m_mouseDown)
            break;
        dispatcher.dispatchTouch(EventTouch::EventCode::Moved, 0, convertWindowToDesign(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.windowID != ourWindow || event.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
            break;
        // Cleared before the callbacks run, so one that polls events again does not find the touch
        // still down.
        m_mouseDown = false;
        dispatcher.dispatchTouch(EventTouch::EventCode::Ended, 0, convertWindowToDesign(event.button.x, event.button.y));
        break;
    case SDL_TEXTINPUT:
        if (TextInputSink* sink = director.getTextInputSink()) {
            // The committed text takes the place of the composition, so that is emptied first.
            sink->setCompositionText("");
            sink->insertText(event.text.text);
        }
        break;
    case SDL_TEXTEDITING:
        if (TextInputSink* sink = director.getTextInputSink())
            sink->setCompositionText(event.edit.text);
        break;
    case SDL_MOUSEWHEEL: {
        // Wheel events that SDL derives from touch input are left out.
        if (event.wheel.windowID != ourWindow || m_focus.isInBackground() || event.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        // SDL reports reversed scrolling as flipped; a factor of -1 turns it back into the signs
        // of a normal wheel.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        const Vec2 notches(event.wheel.preciseX * flip, event.wheel.preciseY * flip);
        // Scroll views are offered the turn first, at the pointer's position. The custom event
        // carries only the vertical notches, so a purely horizontal turn that no view took is
        // dropped.
        if ((notches.x != 0.0f || notches.y != 0.0f) &&
            !ui::ScrollView::dispatchWheel(convertWindowToDesign(event.wheel.mouseX, event.wheel.mouseY), notches) &&
            notches.y != 0.0f)
            dispatcher.dispatchCustomEvent(kWheelEvent, Variant(notches.y));
        break;
    }
    case SDL_KEYDOWN: {
        if (event.key.windowID != ourWindow)
            break;
        handleKey(event);
        // Read after handleKey, whose listeners may have changed the sink.
        TextInputSink* sink = director.getTextInputSink();
        if (!sink)
            break;
        const SDL_Keycode key = event.key.keysym.sym;
        // Backspace follows key repeat, so holding it keeps deleting, while a held Return counts
        // once. Alt+Enter is left out because handleKey uses it for fullscreen.
        if (key == SDLK_BACKSPACE) {
            sink->deleteBackward();
        } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) == 0) {
            if (event.key.repeat == 0)
                sink->insertReturn();
        } else if (key == SDLK_v && (event.key.keysym.mod & KMOD_CTRL) != 0 && SDL_HasClipboardText()) {
            if (char* clipboard = SDL_GetClipboardText()) {
                const std::string text = pastableText(clipboard);
                SDL_free(clipboard);
                if (!text.empty())
                    sink->insertText(text);
            }
        }
        break;
    }
    default:
        break;
    }
}

// Turns shortcuts into custom events. The fullscreen keys come first, so they work in the
// background and while typing too. Escape is also reported while a text sink is set; Enter and
// Ctrl+C are not.
void GLView::handleKey(const SDL_Event& event)
{
    Director& director = Director::getInstance();
    const SDL_Keycode key = event.key.keysym.sym;
    const Uint16 mod = event.key.keysym.mod;
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (enter && (mod & KMOD_ALT) != 0)) {
        // Key repeat is ignored, or holding the key would flip the window back and forth.
        if (event.key.repeat == 0)
            toggleFullscreen();
        return;
    }
    // The game is paused in the background: its buttons do nothing then.
    if (event.key.repeat != 0 || m_focus.isInBackground())
        return;
    const bool typing = director.getTextInputSink() != nullptr;
    EventDispatcher& dispatcher = director.getEventDispatcher();
    if (key == SDLK_ESCAPE && (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0)
        dispatcher.dispatchCustomEvent(kBackKeyEvent);
    else if (enter && !typing && (mod & (KMOD_CTRL | KMOD_GUI)) == 0)
        dispatcher.dispatchCustomEvent(kConfirmKeyEvent);
    else if (key == SDLK_c && (mod & KMOD_CTRL) != 0 && !typing)
        dispatcher.dispatchCustomEvent(kCopyKeyEvent);
}

// m_fullscreen changes only once SDL has accepted the switch, so a refusal leaves the flag and the
// saved file as they were.
void GLView::setFullscreen(bool on)
{
    if (!m_window || on == m_fullscreen)
        return;
    // Has to happen before the switch: noteWindowedSize takes no size from a fullscreen window.
    if (on)
        noteWindowedSize();
    // The desktop kind of fullscreen covers the screen without changing the display's mode.
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("GLView: cannot %s fullscreen (%s)", on ? "go" : "leave", SDL_GetError());
        return;
    }
    m_fullscreen = on;
    // Back at the size it had (a window manager may not restore it, or there may be none).
    if (!on && m_windowedWidth > 0 && m_windowedHeight > 0)
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
    updateFrameSize();
    rememberWindowState();
}

// Leaves the recorded size alone when the present one does not qualify, so a view closed while
// maximised is saved with the size last recorded.
void GLView::noteWindowedSize()
{
    // A maximised, minimised or fullscreen window's size is not the one to open with.
    if (!m_window || m_fullscreen ||
        (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) != 0)
        return;
    SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
}

// Writes nothing for a view without a window or path, nor before a size is known.
void GLView::rememberWindowState()
{
    noteWindowedSize();
    if (!m_window || m_statePath.empty() || m_windowedWidth <= 0 || m_windowedHeight <= 0)
        return;
    saveWindowState(m_statePath, WindowState{m_windowedWidth, m_windowedHeight, m_fullscreen});
}

// A missing file is the normal first start and is not logged; a damaged or unusable one is. Each
// of these gives nullopt, and create then fits the design size to the display.
std::optional<GLView::WindowState> GLView::loadWindowState(const std::string& path)
{
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(path))
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(path);
    // Unreadable bytes, a failed parse and a root that is no map all lead to the same message.
    const std::optional<Variant> root = bytes ? parsePlist(*bytes) : std::nullopt;
    if (!root || root->getType() != Variant::Type::Map) {
        log("GLView: %s is damaged; the window opens at its usual size", path.c_str());
        return std::nullopt;
    }
    const VariantMap& map = root->asMap();
    const Variant& width = lookup(map, "width");
    const Variant& height = lookup(map, "height");
    const Variant& fullscreen = lookup(map, "fullscreen");
    // The types are tested first, so asInt is called only on integers. Widths of 160 and 16384 are
    // accepted, 159 and 16385 are not.
    if (width.getType() != Variant::Type::Integer || height.getType() != Variant::Type::Integer ||
        width.asInt() < kMinimumWidth || height.asInt() < kMinimumHeight || width.asInt() > kMaximumSide ||
        height.asInt() > kMaximumSide) {
        log("GLView: %s holds no usable window size; the window opens at its usual size", path.c_str());
        return std::nullopt;
    }
    WindowState state{width.asInt(), height.asInt(), false};
    // A value of another type is passed over: the window opens windowed and the size still counts.
    if (fullscreen.getType() == Variant::Type::Boolean)
        state.fullscreen = fullscreen.asBool();
    return state;
}

// The key names and value types must match what loadWindowState looks for, or the next start falls
// back to the usual size.
bool GLView::saveWindowState(const std::string& path, const WindowState& state)
{
    VariantMap map;
    map["width"] = state.width;
    map["height"] = state.height;
    map["fullscreen"] = state.fullscreen;
    if (FileUtils::getInstance().writeStringToFile(toXmlPlist(Variant(std::move(map))), path))
        return true;
    log("GLView: cannot write %s; the window's size is not remembered", path.c_str());
    return false;
}

// Calls SDL only when something changed: m_textInputOn records the switch and m_textInputRect the
// last area sent.
void GLView::syncTextInput()
{
    TextInputSink* sink = Director::getInstance().getTextInputSink();
    const bool wanted = sink != nullptr;
    if (wanted && !m_textInputOn) {
        SDL_StartTextInput();
        m_textInputOn = true;
    } else if (!wanted && m_textInputOn) {
        SDL_StopTextInput();
        m_textInputOn = false;
    }
    if (!sink || !m_window) {
        // Forgotten here, so that the next field's area is sent even when it equals the last one.
        m_textInputRect = Rect();
        return;
    }
    // Tell the IME where the field is, in window points.
    const Rect area = sink->getTextInputArea();
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    const Rect place = area.size.isEmpty() ? Rect()
                                           : convertDesignToWindow(area,
                                                                   Size(static_cast<float>(windowWidth),
                                                                        static_cast<float>(windowHeight)),
                                                                   getFrameSize());
    SDL_Rect rect{static_cast<int>(place.origin.x), static_cast<int>(place.origin.y),
                  static_cast<int>(place.size.width), static_cast<int>(place.size.height)};
    // Compared after the cut to whole points, so a field drifting from x = 10.2 to 10.8 sends
    // nothing new.
    const Rect whole(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                     static_cast<float>(rect.h));
    if (whole.size.isEmpty() || whole == m_textInputRect)
        return;
    m_textInputRect = whole;
    SDL_SetTextInputRect(&rect);
}

void GLView::cancelMouseTouch()
{
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    int x = 0, y = 0;
    // The window events that lead here carry no mouse position, so SDL's last known one is used.
    SDL_GetMouseState(&x, &y);
    Director::getInstance().getEventDispatcher().dispatchTouch(EventTouch::EventCode::Cancelled, 0,
                                                              convertWindowToDesign(x, y));
}

} // namespace engine
