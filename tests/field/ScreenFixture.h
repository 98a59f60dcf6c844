#pragma once

#include "SceneFixture.h"

#include <engine/math/Rect.h>
#include <engine/render/Image.h>
#include <engine/render/SdlRenderer.h>

#include <memory>
#include <string>

// SceneFixture drawing through the headless software renderer with the generated atlases of the
// build, for tests that look at pixels. Shots are kept as build/screens/*.png for people to look
// at. The shots are the design size (640 × 1136), so a design point (x, y) is the pixel
// (x, 1135 − y).
class ScreenFixture : public SceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps one frame with drawing and returns (and keeps, when a name is given) what was drawn.
    engine::Image shoot(const std::string& name = "");
    // Steps without drawing every frame (the software renderer is slow); shoot() draws.
    void stepUndrawn(double seconds);

    // The pixel under a design point.
    static engine::Color4B pixelAt(const engine::Image& image, float x, float y);
    // How many pixels of the design rectangle differ clearly between two shots.
    static int changedPixels(const engine::Image& a, const engine::Image& b, const engine::Rect& area);
    // A node's bounding box in design points.
    static engine::Rect worldBox(const engine::Node* node);

    std::unique_ptr<engine::SdlRenderer> renderer;
};
