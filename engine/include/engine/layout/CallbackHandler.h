#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine {

// Implemented by nodes that answer the callbacks a layout names ("close", "onClick", ...).
// When a layout has been built, each widget with a callback asks the nearest node at or above
// it in the new tree that implements this interface for the function of that name, and keeps
// what it gets. An empty function (the default answer) binds nothing. The functions are kept
// by the widget, which lives inside the handler's tree: capturing the handler's `this` is safe.
class CallbackHandler {
public:
    virtual ~CallbackHandler() = default;

    // Callback type "click": a tap released over the widget.
    virtual ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName);
    // Callback type "touch": began, moved, ended and canceled.
    virtual ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName);
    // Callback type "event": the control's own events (a slider's percent change ...).
    virtual ui::Widget::EventCallback onLocateEventCallback(const std::string& callbackName);
};

} // namespace engine
