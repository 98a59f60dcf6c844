#pragma once

#include "engine/math/Rect.h"

#include <string>

namespace engine {

// Where keyboard text goes: the text field that has the keyboard focus. A field makes itself the
// sink with Director::setTextInputSink when it gains the focus and gives it up with
// Director::releaseTextInputSink when it loses it (at the latest in onExit, before it can go
// away: the director holds a plain pointer). While a sink is set the window turns on the
// system's text input (IME included) and feeds it; nothing reaches it otherwise. Tests call
// these directly. Main thread only.
class TextInputSink {
public:
    virtual ~TextInputSink();

    // Committed text, UTF-8: typed characters, an IME's finished composition, pasted text
    // (without line breaks).
    virtual void insertText(const std::string& utf8) = 0;
    // Backspace.
    virtual void deleteBackward() = 0;
    // Return or Enter (a phone keyboard's "done"); nothing by default.
    virtual void insertReturn() {}
    // An IME's composition in progress (empty when it ends or is cancelled); shown by a field
    // that wants to, committed later through insertText. Nothing by default.
    virtual void setCompositionText(const std::string& utf8) { (void)utf8; }
    // Where the field is, in world design points, so that an IME can put its candidate list
    // beside it; an empty rectangle (the default) leaves that to the system.
    virtual Rect getTextInputArea() const { return Rect(); }
};

} // namespace engine
