#pragma once

#include <engine/math/Vec2.h>

namespace engine {
class Node;
} // namespace engine

// Positions in the visible part of the design area (design points, origin bottom-left).
// Stateless; main thread only (reads the director).
class Display {
public:
    static constexpr float kTallScreenOffset = 88.0f;

    // Visible origin plus half the visible size.
    static engine::Vec2 getCenter();
    // Where a node anchored at its lower-left corner goes to sit in the middle of the visible
    // area: the centre minus half its content size. The origin for nullptr.
    static engine::Vec2 getCenterForLayer(const engine::Node* layer);
    // True only on a 3.5-inch phone screen: never on this platform.
    static bool isiOS3p5Inch();
    // On a 3.5-inch screen moves the node down (or up) by offset points, 88 when offset is 0;
    // elsewhere, so always here, does nothing.
    static void adjustPosition(engine::Node* node, bool downward, float offset);
};
