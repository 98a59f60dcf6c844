#pragma once

#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

#include <cstdint>

namespace engine::ui {

// A rectangular container (the layout files' "Panel"): an optional solid background of its
// own colour and opacity, optional clipping of its children to its rectangle, and, when touch
// is enabled, the widget touch and click events (a touchable panel over a popup catches taps).
// Anchor (0, 0) by default. Touch is off by default. Main thread only.
class Layout : public Widget {
public:
    enum class BackgroundColorType { None, Solid };

    static Layout* create();
    bool init() override;

    void setBackgroundColorType(BackgroundColorType type) { m_backgroundType = type; }
    BackgroundColorType getBackgroundColorType() const { return m_backgroundType; }
    // Colour and opacity (0-255) of the background, apart from the node's own opacity, which
    // fades the background with everything else.
    void setBackgroundColor(const Color3B& color) { m_backgroundColor = color; }
    const Color3B& getBackgroundColor() const { return m_backgroundColor; }
    void setBackgroundColorOpacity(std::uint8_t opacity) { m_backgroundOpacity = opacity; }
    std::uint8_t getBackgroundColorOpacity() const { return m_backgroundOpacity; }

    // Children outside the rectangle are neither drawn nor touchable. Drawing clips to the
    // rectangle's bounding box in the world (exact while the panel is not rotated).
    virtual void setClippingEnabled(bool enabled) { m_clippingEnabled = enabled; }
    bool isClippingEnabled() const { return m_clippingEnabled; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    BackgroundColorType m_backgroundType = BackgroundColorType::None;
    Color3B m_backgroundColor = Color3B::white();
    std::uint8_t m_backgroundOpacity = 255;
    bool m_clippingEnabled = false;
};

// The name layout files use.
using Panel = Layout;

} // namespace engine::ui
