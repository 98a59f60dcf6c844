#include "engine/ui/Text.h"

#include "ui/Utf8Count.h"
#include "ui/WidgetRenderers.h"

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
    return dynamic_cast<const Label*>(m_renderer.get());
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
    if (text == m_style.text && m_renderer)
        return;
    m_style.text = text;
    updateRenderer();
}

std::size_t Text::getStringLength() const
{
    return detail::countUtf8Characters(m_style.text);
}

void Text::setFontName(const std::string& fontName)
{
    m_style.fontName = fontName;
    updateRenderer();
}

void Text::setFontSize(float size)
{
    m_style.fontSize = size;
    updateRenderer();
}

void Text::setTextAreaSize(const Size& size)
{
    m_style.areaSize = size;
    if (!size.isEmpty()) {
        m_settingSizeFromText = true;
        Widget::setContentSize(size);
        m_settingSizeFromText = false;
    }
    updateRenderer();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    m_style.hAlignment = alignment;
    updateRenderer();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    m_style.vAlignment = alignment;
    updateRenderer();
}

void Text::setTextColor(const Color4B& color)
{
    m_style.color = color;
    updateRenderer();
}

void Text::enableOutline(const Color4B& color, int size)
{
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

void Text::setContentSize(const Size& size)
{
    if (m_settingSizeFromText) {
        Widget::setContentSize(size);
        return;
    }
    // A size given from outside is the area the text is laid out in.
    setTextAreaSize(size);
}

void Text::updateRenderer()
{
    if (m_renderer)
        detail::updateTextRenderer(m_renderer.get(), m_style);
    else if ((m_renderer = detail::createTextRenderer(m_style)))
        addRendererNode(m_renderer);
    if (m_renderer) {
        m_renderer->setAnchorPoint(Vec2::zero());
        m_renderer->setPosition(Vec2::zero());
    }
    if (m_style.areaSize.isEmpty()) {
        m_settingSizeFromText = true;
        Widget::setContentSize(m_renderer ? m_renderer->getContentSize() : Size());
        m_settingSizeFromText = false;
    }
}

} // namespace engine::ui
