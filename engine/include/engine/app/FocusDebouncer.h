#pragma once

namespace engine {

// Turns a window's focus changes into the app going to the background and coming back, the
// way a phone reports an app leaving and returning: only a change that lasts for the debounce
// time counts, so a focus flicker (a popup of the window manager, a quick alt-tab and back)
// raises nothing. Times are seconds on any steady clock the caller chooses (the window loop
// passes its frame clock; tests pass numbers). Starts in the foreground. Main thread only.
class FocusDebouncer {
public:
    enum class Change { None, ToBackground, ToForeground };

    explicit FocusDebouncer(double debounceSeconds = kDefaultDebounceSeconds) : m_debounce(debounceSeconds) {}

    static constexpr double kDefaultDebounceSeconds = 0.3;

    // What the window is now: focused (and not minimised or hidden) or not.
    void setFocused(bool focused, double now);
    // The change that has become due by `now`, reported once; None otherwise.
    Change poll(double now);

    bool isInBackground() const { return m_background; }
    // The app went to the background or came back by other means (closing the window, a test):
    // the debouncer takes that as its state and drops a pending change.
    void force(bool background);

private:
    double m_debounce;
    bool m_background = false;
    bool m_focused = true;
    double m_changedAt = 0.0;
};

} // namespace engine
