/*
 * Shows one image inside a widget. Loading a texture swaps the renderer node and, unless a caller
 * has fixed the size, gives the widget the size of the image; layoutRenderer then centres the node
 * and fits it. m_explicitSize tells the two modes apart, and m_settingSizeFromImage marks size
 * changes that come from the image itself.
 */
#include "engine/ui/ImageView.h"

#include "ui/WidgetRenderers.h"

namespace engine::ui {

ImageView* ImageView::create()
{
    return createObject<ImageView>();
}

ImageView* ImageView::create(const std::string& imageName, TextureType type)
{
    return createObject<ImageView>(imageName, type);
}

bool ImageView::init()
{
    return Widget::init();
}

bool ImageView::init(const std::string& imageName, TextureType type)
{
    if (!Widget::init())
        return false;
    loadTexture(imageName, type);
    return true;
}

void ImageView::loadTexture(const std::string& imageName, TextureType type)
{
    if (m_renderer)
        removeRendererNode(m_renderer.get());
    m_imageName = imageName;
    m_imageType = type;
    // With an empty name or a failed creation the widget has no image, and its size drops to zero
    // unless it was set explicitly.
    m_renderer = imageName.empty() ? nullptr : detail::createImageRenderer(imageName, type);
    if (m_renderer)
        addRendererNode(m_renderer);
    if (!m_explicitSize) {
        m_settingSizeFromImage = true;
        setContentSize(m_renderer ? m_renderer->getContentSize() : Size());
        m_settingSizeFromImage = false;
    }
    layoutRenderer();
}

void ImageView::setContentSize(const Size& size)
{
    // Without this check, taking over the size of one image would count as a fixed size and the
    // next texture could no longer resize the widget.
    if (!m_settingSizeFromImage)
        m_explicitSize = true;
    Widget::setContentSize(size);
    layoutRenderer();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    m_explicitSize = !ignore;
    if (ignore) {
        m_settingSizeFromImage = true;
        setContentSize(m_renderer ? m_renderer->getContentSize() : Size());
        m_settingSizeFromImage = false;
    }
}

void ImageView::layoutRenderer()
{
    if (!m_renderer)
        return;
    const Size& size = getContentSize();
    m_renderer->setAnchorPoint(Vec2::anchorMiddle());
    m_renderer->setPosition(size.width / 2.0f, size.height / 2.0f);
    detail::fitImageRenderer(m_renderer.get(), m_explicitSize ? size : Size());
}

} // namespace engine::ui
