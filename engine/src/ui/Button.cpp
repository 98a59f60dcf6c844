/*
 * Shows one of three images for the normal, pressed and disabled state, with an optional title
 * centred on top. Setters and state callbacks end in updateLook, which creates, updates or drops
 * the title renderer, picks the visible image and calls layoutRenderers for position, fit and
 * zoom. Until a size is set from outside, the content size follows the normal image;
 * m_settingSizeFromImage marks those internal calls of setContentSize so that they do not count as
 * an explicit size.
 */
#include "engine/ui/Button.h"

#include "ui/WidgetRenderers.h"

#include "engine/text/Label.h"

namespace engine::ui {

Button* Button::create()
{
    return createObject<Button>();
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureType type)
{
    return createObject<Button>(normalImage, pressedImage, disabledImage, type);
}

bool Button::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
                  TextureType type)
{
    if (!init())
        return false;
    loadTextures(normalImage, pressedImage, disabledImage, type);
    return true;
}

void Button::loadTextureNormal(const std::string& name, TextureType type)
{
    loadImage(0, name, type);
}

void Button::loadTexturePressed(const std::string& name, TextureType type)
{
    loadImage(1, name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureType type)
{
    loadImage(2, name, type);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureType type)
{
    loadImage(0, normal, type);
    loadImage(1, pressed, type);
    loadImage(2, disabled, type);
}

// Slot 0 is the normal image, 1 the pressed and 2 the disabled one. An empty name drops the slot's
// image; for slot 0 the content size then falls back to a default Size unless one was set
// explicitly.
void Button::loadImage(int index, const std::string& name, TextureType type)
{
    Image& image = m_images[index];
    // The old node has to leave the button before the slot's pointer is overwritten, or it would
    // stay attached with nothing here left to remove it by.
    if (image.renderer)
        removeRendererNode(image.renderer.get());
    image.name = name;
    image.type = type;
    image.renderer = name.empty() ? nullptr : detail::createImageRenderer(name, type);
    if (image.renderer)
        addRendererNode(image.renderer);
    if (index == 0 && !m_explicitSize) {
        m_settingSizeFromImage = true;
        setContentSize(image.renderer ? image.renderer->getContentSize() : Size());
        m_settingSizeFromImage = false;
    }
    updateLook();
}

void Button::setTitleText(const std::string& text)
{
    m_titleText = text;
    updateLook();
}

void Button::setTitleFontName(const std::string& fontName)
{
    m_titleFontName = fontName;
    updateLook();
}

void Button::setTitleFontSize(float size)
{
    m_titleFontSize = size;
    updateLook();
}

void Button::setTitleColor(const Color3B& color)
{
    m_titleColor = color;
    updateLook();
}

Button::State Button::getDisplayedState() const
{
    // Disabled wins over highlighted, so a button switched off in mid-press does not show the
    // pressed image.
    if (!isEnabled())
        return State::Disabled;
    if (isHighlighted())
        return State::Pressed;
    return State::Normal;
}

void Button::setContentSize(const Size& size)
{
    if (!m_settingSizeFromImage)
        m_explicitSize = true;
    Widget::setContentSize(size);
    layoutRenderers();
}

// Passing true goes back to the normal image's size at once; passing false keeps the current size
// and marks it as explicit.
void Button::ignoreContentAdaptWithSize(bool ignore)
{
    m_explicitSize = !ignore;
    if (ignore) {
        m_settingSizeFromImage = true;
        setContentSize(m_images[0].renderer ? m_images[0].renderer->getContentSize() : Size());
        m_settingSizeFromImage = false;
    }
}

void Button::onPressStateChanged()
{
    updateLook();
}

void Button::onEnabledChanged()
{
    updateLook();
}

const Label* Button::getTitleLabel() const
{
    // Null without a title, and also when the title renderer is not a Label.
    return dynamic_cast<const Label*>(m_titleRenderer.get());
}

void Button::updateLook()
{
    // The title renderer is made (or dropped) with the text.
    if (m_titleText.empty()) {
        if (m_titleRenderer) {
            removeRendererNode(m_titleRenderer.get());
            m_titleRenderer.reset();
        }
    } else {
        TextStyle style;
        style.text = m_titleText;
        style.fontName = m_titleFontName;
        style.fontSize = m_titleFontSize;
        style.color = Color4B(m_titleColor, 255);
        style.hAlignment = TextHAlignment::Center;
        style.vAlignment = TextVAlignment::Center;
        // An existing renderer is changed in place. If creation yields null nothing is added, and
        // the next updateLook tries again.
        if (m_titleRenderer) {
            detail::updateTextRenderer(m_titleRenderer.get(), style);
        } else if ((m_titleRenderer = detail::createTextRenderer(style))) {
            addRendererNode(m_titleRenderer);
        }
    }

    const State state = getDisplayedState();
    // A state without an image of its own falls back to the normal one.
    int shown = 0;
    if (state == State::Pressed && m_images[1].renderer)
        shown = 1;
    else if (state == State::Disabled && m_images[2].renderer)
        shown = 2;
    for (int i = 0; i < 3; ++i)
        if (m_images[i].renderer)
            m_images[i].renderer->setVisible(i == shown);
    layoutRenderers();
}

void Button::layoutRenderers()
{
    const Size& size = getContentSize();
    const Vec2 centre(size.width / 2.0f, size.height / 2.0f);
    // The zoom stands in for a missing pressed image: with m_zoomScale 0.1, images and title are
    // scaled by 1.1 while pressed.
    const bool zoomed = getDisplayedState() == State::Pressed && !m_images[1].renderer && m_zoomScale != 0.0f;
    const float zoom = zoomed ? 1.0f + m_zoomScale : 1.0f;
    for (Image& image : m_images) {
        Node* renderer = image.renderer.get();
        if (!renderer)
            continue;
        renderer->setAnchorPoint(Vec2::anchorMiddle());
        renderer->setPosition(centre);
        detail::fitImageRenderer(renderer, m_explicitSize ? size : Size());
        // The zoom multiplies the scale found after the fit, so this line has to follow
        // fitImageRenderer.
        renderer->setScale(renderer->getScaleX() * zoom, renderer->getScaleY() * zoom);
    }
    if (m_titleRenderer) {
        m_titleRenderer->setAnchorPoint(Vec2::anchorMiddle());
        m_titleRenderer->setPosition(centre);
        m_titleRenderer->setScale(zoom);
    }
}

} // namespace engine::ui
