/*
 * Keeps one text style and shapes the widget around it. The setters store their value in m_style
 * and call updateRenderer; showStyle then creates or updates the node that draws. While the area
 * size is empty the widget takes the size of the drawn text, otherwise it has the area size.
 * m_settingSizeFromText marks size changes made here, so that setContentSize does not take them
 * for a new area.
 */
#include "engine/ui/TextWidget.h"

#include "ui/WidgetRenderers.h"

namespace engine::ui {

void TextWidget::setFontName(const std::string& fontName)
{
    m_style.fontName = fontName;
    updateRenderer();
}

void TextWidget::setFontSize(float size)
{
    m_style.fontSize = size;
    updateRenderer();
}

void TextWidget::setTextAreaSize(const Size& size)
{
    m_style.areaSize = size;
    if (!size.isEmpty()) {
        m_settingSizeFromText = true;
        Widget::setContentSize(size);
        m_settingSizeFromText = false;
    }
    updateRenderer();
}

void TextWidget::setTextHorizontalAlignment(TextHAlignment alignment)
{
    m_style.hAlignment = alignment;
    updateRenderer();
}

void TextWidget::setTextVerticalAlignment(TextVAlignment alignment)
{
    m_style.vAlignment = alignment;
    updateRenderer();
}

void TextWidget::setContentSize(const Size& size)
{
    if (m_settingSizeFromText) {
        Widget::setContentSize(size);
        return;
    }
    // A size given from outside is the area the text is laid out in.
    setTextAreaSize(size);
}

void TextWidget::showStyle(const TextStyle& style)
{
    // A failed creation leaves m_renderer null, so the next call tries again.
    if (m_renderer)
        detail::updateTextRenderer(m_renderer.get(), style);
    else if ((m_renderer = detail::createTextRenderer(style)))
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
