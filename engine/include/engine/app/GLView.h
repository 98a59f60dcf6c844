#pragma once

#include "engine/app/FocusDebouncer.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Director.h"

#include <memory>
#include <optional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

class SdlRenderer;

// The surface the game is shown on: a desktop window, or a headless image in memory. It owns
// its renderer; Director::setOpenGLView installs it. Main thread only.
//
// The window is resizable; the design area is letterboxed into it by the director's resolution
// policy (show-all by default), with black bars. Its default size is the design size scaled
// down (never up) to fit the screen's usable area. Input, read by pollEvents:
// - the left mouse button is touch 0: press, drag and release become Began, Moved and Ended in
//   design points (a press on the letterbox bars or while the app is in the background is
//   ignored; losing the focus mid-drag cancels the touch);
// - keyboard text, IME compositions, Backspace, Return and Ctrl+V (paste) go to the director's
//   text input sink; the system's text input is on exactly while there is one, and the IME is
//   told where the sink's field is (getTextInputArea), again whenever that or the letterbox
//   moves;
// - focus lost (or minimised, hidden) and regained become background and foreground changes
//   after FocusDebouncer's debounce;
// - the mouse wheel and touchpad scrolling go to the scroll view under the pointer
//   (ui::ScrollView::dispatchWheel); a vertical turn no scroll view takes becomes a custom event
//   (kWheelEvent, the notches as a float payload, > 0 away from the player) for paged screens;
// - Escape is the phone's back button and Return/Enter (with no text field focused) confirms:
//   each becomes a custom event (kBackKeyEvent, kConfirmKeyEvent) for the game to act on;
//   Ctrl+C outside a text field becomes kCopyKeyEvent; F11 or Alt+Enter toggles fullscreen
//   (the design stays letterboxed);
// - closing the window (or SDL_QUIT) asks the loop to end.
// A window opened at the usual size remembers its size and fullscreen state in "window.plist" in
// the writable directory and opens with them next time. A raise request (requestRaise, from any
// thread) brings it to the front.
class GLView : public Ref {
public:
    static constexpr const char* kBackKeyEvent = "engine_key_back";
    static constexpr const char* kConfirmKeyEvent = "engine_key_confirm";
    static constexpr const char* kCopyKeyEvent = "engine_key_copy";
    static constexpr const char* kWheelEvent = "engine_wheel";
    static constexpr const char* kWindowStateFile = "window.plist";

    // What a window remembers between runs: its size in window points when not fullscreen.
    struct WindowState {
        int width = 0;
        int height = 0;
        bool fullscreen = false;
    };
    // The state kept in the file, or nothing when there is none or it is damaged (a size below
    // the window's minimum or absurdly large counts as damaged).
    static std::optional<WindowState> loadWindowState(const std::string& path);
    static bool saveWindowState(const std::string& path, const WindowState& state);

    // What one pollEvents call saw that the application loop acts on.
    struct Events {
        bool quitRequested = false;
        FocusDebouncer::Change lifecycle = FocusDebouncer::Change::None;
        // The window was uncovered, resized or restored: its picture must be drawn again.
        bool repaintNeeded = false;
    };

    // Opens a window titled `title`, sized to fit the screen (or widthPx × heightPx window points
    // when both are positive). Initialises SDL's video subsystem if needed. nullptr with a log
    // line when there is no display or the window cannot be made.
    static GLView* create(const std::string& title, int width = 0, int height = 0);
    // A headless view: SDL's software renderer on a widthPx × heightPx image, no display needed.
    static GLView* createHeadless(int widthPx, int heightPx);
    ~GLView() override;

    // True when SDL's video driver shows real windows (not the dummy or offscreen drivers).
    // Initialises SDL's video subsystem, once. On Linux false at once when none of DISPLAY,
    // WAYLAND_DISPLAY and SDL_VIDEODRIVER is set.
    static bool isDisplayAvailable();
    // The window size that fits the design size on a usable area of the given size: the design
    // size times min(1, 0.9 × area / design) on both sides, rounded.
    static Size fitWindowSize(const Size& design, const Size& usableArea);

    bool isHeadless() const { return m_window == nullptr; }
    SdlRenderer* getRenderer() const { return m_renderer.get(); }
    SDL_Window* getWindow() const { return m_window; }

    // Forwards to the director (the game sets its design resolution on the view).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The output size in pixels (the window's drawable area).
    Size getFrameSize() const;
    // Hands the current output size to the director (also done by every pollEvents).
    void updateFrameSize() const;
    // Window points (as SDL reports the mouse) to design points.
    Vec2 convertWindowToDesign(int x, int y) const;
    // The same for a window of `windowSize` points whose drawable has `frameSize` pixels (more
    // pixels than points on a high-density screen), through the director's letterbox: the
    // centre of the point, scaled to pixels, then to design points.
    static Vec2 convertWindowToDesign(int x, int y, const Size& windowSize, const Size& frameSize);
    // A rectangle in design points (origin bottom-left) to window points (origin top-left), as
    // the system's IME wants the place of the focused field.
    static Rect convertDesignToWindow(const Rect& design, const Size& windowSize, const Size& frameSize);
    // Where the IME was last told the focused text field is, in window points (whole points);
    // empty while no field has the focus or it names no place.
    Rect getTextInputRect() const { return m_textInputRect; }

    // Handles every pending SDL event and tells the loop what it must do. `now` is the loop's
    // steady clock in seconds (for the focus debounce). A headless view polls nothing.
    Events pollEvents(double now);
    // One event (pollEvents calls it; tests may too).
    void handleEvent(const SDL_Event& event, double now, Events& out);

    // Asks the window to come to the front (restored when minimised) at the next pollEvents.
    // Any thread.
    static void requestRaise();

    // Fullscreen on the desktop's resolution, or back to the window.
    void setFullscreen(bool on);
    bool isFullscreen() const { return m_fullscreen; }
    void toggleFullscreen() { setFullscreen(!m_fullscreen); }

    // The background/foreground state as the application sees it (see FocusDebouncer::force).
    FocusDebouncer& getFocusDebouncer() { return m_focus; }

private:
    GLView() = default;
    void syncTextInput();
    void cancelMouseTouch();
    void handleKey(const SDL_Event& event);
    void noteWindowedSize();
    void rememberWindowState();

    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    bool m_mouseDown = false;
    bool m_textInputOn = false;
    // The last place handed to SDL_SetTextInputRect (it goes to the IME as a message each time,
    // so it is sent only when it changes).
    Rect m_textInputRect;
    bool m_focused = true;
    bool m_minimized = false;
    bool m_fullscreen = false;
    // The window's size the last time it was neither fullscreen nor minimised.
    int m_windowedWidth = 0;
    int m_windowedHeight = 0;
    std::string m_statePath;
    FocusDebouncer m_focus;
};

} // namespace engine
