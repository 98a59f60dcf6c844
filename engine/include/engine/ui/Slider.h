#pragma once

#include "engine/ui/TextureType.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine::ui {

// A horizontal slider: a bar image, a progress image filling it from the left up to the
// percent, and a thumb at the percent. The percent (0-100, whole numbers) follows a tap or a
// drag anywhere on the bar (or the thumb): the left edge is 0, the right edge 100, positions in
// between round to the nearest whole percent. Every change by touch raises PercentChanged;
// setPercent does not. Its size follows the bar image unless set explicitly. Touch is on by
// default. Main thread only.
class Slider : public Widget {
public:
    enum class EventType { PercentChanged, SlideBallDown, SlideBallUp, SlideBallCancel };
    using EventListener = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    bool init() override;

    void loadBarTexture(const std::string& name, TextureType type = TextureType::File);
    void loadProgressBarTexture(const std::string& name, TextureType type = TextureType::File);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureType type = TextureType::File);
    const std::string& getBarTextureName() const { return m_barImage; }
    const std::string& getProgressBarTextureName() const { return m_progressImage; }
    const std::string& getBallTextureName() const { return m_ballImages[0]; }

    // Clamped to 0-100; no event.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }

    void addEventListener(EventListener listener) { m_listener = std::move(listener); }

    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setContentSize(const Size& size) override;

protected:
    void onPressStateChanged() override;
    void onEnabledChanged() override;

private:
    void percentFromTouch(const Vec2& worldPoint);
    void emit(EventType type);
    void layoutRenderers();
    void updateBall();

    std::string m_barImage;
    std::string m_progressImage;
    std::string m_ballImages[3];
    RefPtr<Node> m_barRenderer;
    RefPtr<Node> m_progressRenderer;
    RefPtr<Node> m_ballRenderers[3];
    int m_percent = 0;
    EventListener m_listener;
    bool m_explicitSize = false;
    bool m_settingSizeFromImage = false;
};

} // namespace engine::ui
