#include "engine/ui/TextField.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "ui/Utf8Count.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Only one field has the keyboard at a time. Cleared by the field when it loses the focus or
// dies, so it never dangles.
TextField* s_focused = nullptr;

// Before every scene-graph listener, so the focus watcher sees touches that others swallow.
constexpr int kFocusWatcherPriority = -1000;

} // namespace

TextField* TextField::create()
{
    return createObject<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    return createObject<TextField>(placeholder, fontName, fontSize);
}

bool TextField::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    updateRenderer();
    return true;
}

bool TextField::init(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    // Stored before init() runs, because its updateRenderer call already draws the placeholder in
    // this font.
    m_placeholder = placeholder;
    m_style.fontName = fontName;
    m_style.fontSize = fontSize;
    return init();
}

// Gives up the focus by hand: detachWithIME takes a RefPtr and calls the listener, which must not
// happen to an object being destroyed.
TextField::~TextField()
{
    if (s_focused == this)
        s_focused = nullptr;
    Director::getInstance().releaseTextInputSink(this);
    // The watcher's callback holds a raw this, so it has to be removed before the field is gone.
    setFocusWatcher(false);
}

TextField* TextField::getFocusedTextField()
{
    return s_focused;
}

void TextField::setString(const std::string& text)
{
    m_text = text;
    // The limit counts code points, not bytes: with a limit of 2, "aéb" is cut to "aé", which is 3
    // bytes long.
    if (m_maxLengthEnabled)
        m_text.resize(detail::utf8PrefixBytes(m_text, static_cast<std::size_t>(m_maxLength)));
    updateRenderer();
}

std::size_t TextField::getStringLength() const
{
    return detail::countUtf8Characters(m_text);
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    m_placeholder = placeholder;
    updateRenderer();
}

void TextField::setPlaceholderColor(const Color4B& color)
{
    m_placeholderColor = color;
    updateRenderer();
}

void TextField::setTextColor(const Color4B& color)
{
    m_textColor = color;
    updateRenderer();
}

void TextField::setMaxLengthEnabled(bool enabled)
{
    // The limit can be on only with a positive length, so the casts to std::size_t elsewhere do
    // not meet a negative number.
    m_maxLengthEnabled = enabled && m_maxLength > 0;
    if (m_maxLengthEnabled)
        setString(m_text);
}

void TextField::setMaxLength(int length)
{
    m_maxLength = length;
    // Setting a length also switches the limit: positive turns it on, zero or less turns it off.
    setMaxLengthEnabled(length > 0);
}

void TextField::setPasswordEnabled(bool enabled)
{
    m_passwordEnabled = enabled;
    updateRenderer();
}

void TextField::attachWithIME()
{
    if (s_focused == this)
        return;
    RefPtr<TextField> keep(this);
    // The previous field must let go while s_focused still names it; after the assignment below,
    // its detachWithIME would return at once.
    if (s_focused)
        s_focused->detachWithIME();
    s_focused = this;
    Director::getInstance().setTextInputSink(this);
    setFocusWatcher(true);
    emit(EventType::AttachWithIme);
}

void TextField::detachWithIME()
{
    if (s_focused != this)
        return;
    RefPtr<TextField> keep(this);
    // Cleared first, so a nested detachWithIME, for example from the listener, finds nothing left
    // to do.
    s_focused = nullptr;
    Director::getInstance().releaseTextInputSink(this);
    // Unfinished composition is dropped, not added to m_text.
    if (!m_composition.empty()) {
        m_composition.clear();
        updateRenderer();
    }
    setFocusWatcher(false);
    // Sent last, when the focus is fully released, so a listener can attach a field from here.
    emit(EventType::DetachWithIme);
}

void TextField::insertText(const std::string& utf8)
{
    if (!isFocused())
        return;
    RefPtr<TextField> keep(this);
    // Return ends the input (one-line field).
    const std::size_t newline = utf8.find_first_of("\r\n");
    // Without a line break, newline is npos and the whole string is taken. "ab\ncd" inserts "ab",
    // drops "cd" and ends the input.
    std::string typed = utf8.substr(0, newline);
    if (m_maxLengthEnabled) {
        const std::size_t have = getStringLength();
        // The comparison keeps the unsigned subtraction from wrapping. With a limit of 5 and 3
        // characters present, room is 2 and "wxyz" is cut to "wx".
        const std::size_t room = have >= static_cast<std::size_t>(m_maxLength)
                                     ? 0
                                     : static_cast<std::size_t>(m_maxLength) - have;
        typed.resize(detail::utf8PrefixBytes(typed, room));
    }
    // A full field changes nothing and sends no InsertText.
    if (!typed.empty()) {
        m_text += typed;
        updateRenderer();
        emit(EventType::InsertText);
    }
    if (newline != std::string::npos)
        detachWithIME();
}

void TextField::deleteBackward()
{
    if (!isFocused() || m_text.empty())
        return;
    std::size_t cut = m_text.size() - 1;
    // Steps back over UTF-8 continuation bytes to the lead byte, so one whole code point goes: for
    // "é" (C3 A9) both bytes are erased.
    while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xC0) == 0x80)
        --cut;
    m_text.erase(cut);
    updateRenderer();
    emit(EventType::DeleteBackward);
}

void TextField::insertReturn()
{
    detachWithIME();
}

void TextField::setCompositionText(const std::string& utf8)
{
    if (!isFocused() || utf8 == m_composition)
        return;
    // One line, like typed text.
    m_composition = utf8.substr(0, utf8.find_first_of("\r\n"));
    updateRenderer();
}

// A negative scale can swap the two corners in world space; taking minimums and absolute
// differences keeps the width and height from turning negative.
Rect TextField::getTextInputArea() const
{
    const Size& size = getContentSize();
    const Vec2 low = convertToWorldSpace(Vec2::zero());
    const Vec2 high = convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
}

std::string TextField::getDisplayedText() const
{
    if (m_text.empty() && m_composition.empty())
        return m_placeholder;
    // One star per code point, while composing text stays readable: "abc" with composition "d"
    // shows as "***d".
    if (m_passwordEnabled)
        return std::string(getStringLength(), '*') + m_composition;
    return m_text + m_composition;
}

void TextField::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<TextField> keep(this);
    // Read before the base handler runs, so its changes to the press state cannot affect the
    // answer.
    const bool tapped = isHighlighted() && isEnabled();
    Widget::onTouchEnded(touch, event);
    // Asked after the base handler, so a field that has left the running scene by then does not
    // take the focus.
    if (tapped && isRunning())
        attachWithIME();
}

void TextField::onExit()
{
    // A field leaving the scene gives up the keyboard, so the focus does not stay with a node that
    // is off stage.
    detachWithIME();
    Widget::onExit();
}

void TextField::emit(EventType type)
{
    if (m_listener) {
        // A copy is called, since the listener may replace m_listener while it runs.
        EventListener listener = m_listener;
        listener(this, type);
    }
    emitEvent(static_cast<int>(type));
}

void TextField::setFocusWatcher(bool watching)
{
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    if (!watching) {
        if (m_focusWatcher) {
            dispatcher.removeEventListener(m_focusWatcher.get());
            m_focusWatcher.reset();
        }
        return;
    }
    // Keeps a field from registering a second watcher.
    if (m_focusWatcher)
        return;
    m_focusWatcher = EventListenerTouchOneByOne::create();
    // A touch outside the field ends the focus. Returning false leaves the touch unclaimed, so
    // other listeners can still act on it.
    m_focusWatcher->onTouchBegan = [this](Touch* touch, Event*) {
        if (!hitTest(touch->getLocation()))
            detachWithIME();
        return false;
    };
    dispatcher.addEventListenerWithFixedPriority(m_focusWatcher.get(), kFocusWatcherPriority);
}

void TextField::updateRenderer()
{
    TextStyle style = m_style;
    style.text = getDisplayedText();
    style.color = m_text.empty() && m_composition.empty() ? m_placeholderColor : m_textColor;
    showStyle(style);
}

} // namespace engine::ui
