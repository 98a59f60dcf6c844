#pragma once

namespace engine::ui {
class Widget;
} // namespace engine::ui

// The keyboard's stand-ins for the phone's buttons, as the window reports them (GLView's key
// events):
// - back (Escape) presses the front-most close or back button on screen: the topmost popup's
//   close button, else the screen's own way back. Nothing happens when there is none, or when
//   something in front takes every touch without one (a loading overlay);
// - confirm (Enter) presses the yes/OK button of the dialog in front, when it has one.
// - a wheel turned where nothing scrolls pages: down presses the front-most "next" button, up
//   the "previous" one, one page per whole notch (touchpads send fractions that add up).
// The button is pressed through the same callback a tap on it runs. Main thread only.
class KeyCommands {
public:
    // Listens to the window's key events (again after the director's listeners were reset).
    static void install();
    // The button back / confirm would press now, or nullptr.
    static engine::ui::Widget* findBackButton();
    static engine::ui::Widget* findConfirmButton();
    // Presses it; false when there was none.
    static bool back();
    static bool confirm();
    // A wheel turn of `notches` (> 0 away from the player); true when it turned a page.
    static bool wheel(float notches);
};
