#pragma once

#include "engine/events/TextInputSink.h"
#include "engine/ui/TextWidget.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
}

namespace engine::ui {

// A one-line (or area-wrapped) text input. A tap on it gives it the keyboard focus (attach);
// a touch anywhere else, Return, or leaving the stage takes the focus away (detach). While it
// has the focus it is the director's text input sink, so the window feeds it: insertText for
// typed text (UTF-8, as SDL's text input gives it) and deleteBackward for Backspace; tests call
// them directly. Typed text beyond the maximum
// length (in characters) is cut off. While focused, an IME's composition in progress is shown
// after the text (it is not part of getString until the IME commits it through insertText);
// it goes when the focus does. When there is nothing to show it shows the placeholder in the
// placeholder colour. Touch is on by default. Main thread only.
class TextField : public TextWidget, public TextInputSink {
public:
    enum class EventType { AttachWithIme, DetachWithIme, InsertText, DeleteBackward };
    using EventListener = std::function<void(Ref* sender, EventType type)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize);
    ~TextField() override;

    // The field that has the keyboard focus, or nullptr (the window asks every frame).
    static TextField* getFocusedTextField();

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    std::size_t getStringLength() const;

    void setPlaceholder(const std::string& placeholder);
    const std::string& getPlaceholder() const { return m_placeholder; }
    void setPlaceholderColor(const Color4B& color);
    const Color4B& getPlaceholderColor() const { return m_placeholderColor; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }

    // Off by default (no limit).
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    // Characters; turns the limit on. The current text is cut when longer.
    void setMaxLength(int length);
    int getMaxLength() const { return m_maxLength; }

    // Shows one bullet per character instead of the text.
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return m_passwordEnabled; }

    // Focus.
    void attachWithIME();
    void detachWithIME();
    bool isFocused() const { return getFocusedTextField() == this; }

    // Keyboard input (the window, or a test). Ignored unless focused.
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void insertReturn() override;
    void setCompositionText(const std::string& utf8) override;
    const std::string& getCompositionText() const { return m_composition; }
    Rect getTextInputArea() const override;

    void addEventListener(EventListener listener) { m_listener = std::move(listener); }

    // What is drawn: the text (or bullets) followed by the composition, or the placeholder when
    // both are empty.
    std::string getDisplayedText() const;

    void onTouchEnded(Touch* touch, Event* event) override;
    void onExit() override;

private:
    void emit(EventType type);
    void updateRenderer() override;
    void setFocusWatcher(bool watching);

    std::string m_text;
    std::string m_composition;
    std::string m_placeholder;
    Color4B m_textColor = Color4B(255, 255, 255, 255);
    Color4B m_placeholderColor = Color4B(127, 127, 127, 255);
    bool m_maxLengthEnabled = false;
    int m_maxLength = 0;
    bool m_passwordEnabled = false;
    // Sees every touch first while focused, to drop the focus on a touch elsewhere.
    RefPtr<EventListenerTouchOneByOne> m_focusWatcher;
    EventListener m_listener;
};

} // namespace engine::ui
