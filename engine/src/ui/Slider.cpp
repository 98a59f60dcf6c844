#include "engine/ui/Slider.h"

#include "engine/events/Touch.h"
#include "ui/WidgetRenderers.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Slider* Slider::create()
{
    return createObject<Slider>();
}

bool Slider::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureType type)
{
    if (m_barRenderer)
        removeRendererNode(m_barRenderer.get());
    m_barImage = name;
    m_barRenderer = name.empty() ? nullptr : detail::createImageRenderer(name, type);
    if (m_barRenderer)
        addRendererNode(m_barRenderer);
    if (!m_explicitSize) {
        m_settingSizeFromImage = true;
        setContentSize(m_barRenderer ? m_barRenderer->getContentSize() : Size());
        m_settingSizeFromImage = false;
    }
    layoutRenderers();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureType type)
{
    if (m_progressRenderer)
        removeRendererNode(m_progressRenderer.get());
    m_progressImage = name;
    m_progressRenderer = name.empty() ? nullptr : detail::createImageRenderer(name, type);
    if (m_progressRenderer)
        addRendererNode(m_progressRenderer);
    layoutRenderers();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureType type)
{
    const std::string* names[3] = {&normal, &pressed, &disabled};
    for (int i = 0; i < 3; ++i) {
        if (m_ballRenderers[i])
            removeRendererNode(m_ballRenderers[i].get());
        m_ballImages[i] = *names[i];
        m_ballRenderers[i] = names[i]->empty() ? nullptr : detail::createImageRenderer(*names[i], type);
        // The thumb draws over the bars.
        if (m_ballRenderers[i])
            addRendererNode(m_ballRenderers[i]);
    }
    layoutRenderers();
}

void Slider::setPercent(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    layoutRenderers();
}

// Uses the normal thumb's size even while another thumb is shown. A 200 x 10 bar with a 40 x 30
// thumb accepts x from -20 to 220 and y from -10 to 20.
bool Slider::hitTest(const Vec2& worldPoint) const
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    // The thumb may stand out above and below the bar; it counts as part of the slider.
    float halfHeight = size.height / 2.0f;
    float halfThumb = 0.0f;
    if (m_ballRenderers[0]) {
        halfHeight = std::max(halfHeight, m_ballRenderers[0]->getContentSize().height / 2.0f);
        halfThumb = m_ballRenderers[0]->getContentSize().width / 2.0f;
    }
    const float middle = size.height / 2.0f;
    return local.x >= -halfThumb && local.x <= size.width + halfThumb && local.y >= middle - halfHeight &&
           local.y <= middle + halfHeight;
}

void Slider::percentFromTouch(const Vec2& worldPoint)
{
    const float width = getContentSize().width;
    // Avoids dividing by zero below.
    if (width <= 0.0f)
        return;
    const float x = convertToNodeSpace(worldPoint).x;
    // At width 300, x = 100 gives 33.3 and so 33; x = -30 gives -10, which is clamped to 0.
    const int percent = std::clamp(static_cast<int>(std::lround(x / width * 100.0f)), 0, 100);
    // Finger movement within the same whole percent sends no event.
    if (percent == m_percent)
        return;
    setPercent(percent);
    emit(EventType::PercentChanged);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
        return false;
    // A listener may drop the last other reference to the slider; this one keeps it alive until
    // the handler returns.
    RefPtr<Slider> keep(this);
    // Sent before the value moves, so listeners still read the old percentage here.
    emit(EventType::SlideBallDown);
    percentFromTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    RefPtr<Slider> keep(this);
    Widget::onTouchMoved(touch, event);
    // The drag goes on wherever the finger is.
    percentFromTouch(touch->getLocation());
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<Slider> keep(this);
    Widget::onTouchEnded(touch, event);
    emit(EventType::SlideBallUp);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    RefPtr<Slider> keep(this);
    Widget::onTouchCancelled(touch, event);
    emit(EventType::SlideBallCancel);
}

void Slider::setContentSize(const Size& size)
{
    // From the first outside call on, loadBarTexture leaves the size alone.
    if (!m_settingSizeFromImage)
        m_explicitSize = true;
    Widget::setContentSize(size);
    layoutRenderers();
}

void Slider::onPressStateChanged()
{
    updateBall();
}

void Slider::onEnabledChanged()
{
    updateBall();
}

void Slider::emit(EventType type)
{
    if (m_listener) {
        // Calls a copy, because the listener may replace m_listener while it runs. The slider must
        // also outlive the call, which the touch handlers ensure with their RefPtr.
        EventListener listener = m_listener;
        listener(this, type);
    }
    emitEvent(static_cast<int>(type));
}

void Slider::updateBall()
{
    // Disabled wins over pressed, and a state without an image falls back to the normal thumb in
    // slot 0.
    int shown = 0;
    if (!isEnabled() && m_ballRenderers[2])
        shown = 2;
    else if (isHighlighted() && m_ballRenderers[1])
        shown = 1;
    for (int i = 0; i < 3; ++i)
        if (m_ballRenderers[i])
            m_ballRenderers[i]->setVisible(i == shown);
}

void Slider::layoutRenderers()
{
    const Size& size = getContentSize();
    const float middle = size.height / 2.0f;
    if (m_barRenderer) {
        m_barRenderer->setAnchorPoint(Vec2::anchorMiddle());
        m_barRenderer->setPosition(size.width / 2.0f, middle);
        detail::fitImageRenderer(m_barRenderer.get(), m_explicitSize ? size : Size());
    }
    if (m_progressRenderer) {
        // Anchored at the left edge, so scaling makes the image grow to the right.
        m_progressRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        m_progressRenderer->setPosition(0.0f, middle);
        const Size& own = m_progressRenderer->getContentSize();
        if (own.width > 0.0f && own.height > 0.0f) {
            const float fullX = size.width / own.width;
            const float fullY = m_explicitSize ? size.height / own.height : 1.0f;
            // An image 100 wide in a slider 200 wide has fullX = 2; at 25 percent the scale is 0.5
            // and the image covers 50, just where the thumb's centre stands.
            m_progressRenderer->setScale(fullX * static_cast<float>(m_percent) / 100.0f, fullY);
        }
    }
    for (const RefPtr<Node>& ball : m_ballRenderers) {
        if (!ball)
            continue;
        ball->setAnchorPoint(Vec2::anchorMiddle());
        ball->setPosition(size.width * static_cast<float>(m_percent) / 100.0f, middle);
    }
    // Freshly loaded thumbs need their visibility set too, not just their position.
    updateBall();
}

} // namespace engine::ui
