#include "engine/ui/Text.h"

#include "ui/Utf8Count.h"

#include "engine/text/Label.h"

namespace engine::ui {

Text* Text::create()
{
    return createObject<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    return createObject<Text>(text, fontName, fontSize);
}

const Label* Text::getTextLabel() const
{
    return dynamic_cast<const Label*>(getRendererNode());
}

bool Text::init()
{
    return Widget::init();
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize)
{
    if (!Widget::init())
        return false;
    m_style.text = text;
    m_style.fontName = fontName;
    m_style.fontSize = fontSize;
    updateRenderer();
    return true;
}

void Text::setString(const std::string& text)
{
    if (text == m_style.text && getRendererNode())
        return;
    m_style.text = text;
    updateRenderer();
}

std::size_t Text::getStringLength() const
{
    return detail::countUtf8Characters(m_style.text);
}

void Text::setTextColor(const Color4B& color)
{
    m_style.color = color;
    updateRenderer();
}

void Text::enableOutline(const Color4B& color, int size)
{
    // A size of zero or less switches the outline off, though the color is still stored.
    m_style.outline = size > 0;
    m_style.outlineColor = color;
    m_style.outlineSize = size;
    updateRenderer();
}

void Text::disableOutline()
{
    m_style.outline = false;
    m_style.outlineSize = 0;
    updateRenderer();
}

void Text::updateRenderer()
{
    showStyle(m_style);
}

} // namespace engine::ui
