#pragma once

#include "engine/render/Renderer.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// The renderer on SDL2: textured quads through SDL_RenderGeometry with per-vertex colour,
// offscreen images through render-target textures. Two ways to make one:
// - headless: SDL's software renderer on an RGBA32 surface in memory. Needs no display and no
//   SDL_Init (SDL_VIDEODRIVER=dummy is fine). The last frame stays readable with readOutput().
// - on a window: SDL's accelerated renderer when the system has one, else its software one.
// The screen shows the design area letterboxed by the director's design size and resolution
// policy, computed from this renderer's own output size at each beginFrame; the bars stay black.
// Textures are sampled nearest on the software renderer (headless pixels are exact) and linearly
// on accelerated ones. Main thread only; destroy it before the window.
class SdlRenderer final : public Renderer {
public:
    // nullptr with a log line on failure.
    static std::unique_ptr<SdlRenderer> createHeadless(int widthPx, int heightPx);
    // The window must outlive the renderer. preferSoftware forces SDL's software renderer.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool preferSoftware);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void endFrame() override;
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override;
    void drawTexturedQuad(Texture2D& texture, const Vec2 corners[4], const Vec2 texCoords[4], Color4B color,
                          BlendMode blend) override;
    Rect getOutputArea() const override;
    Vec2 getPixelScale() const override;
    Rect alignToOutputPixels(const Rect& area, int& pixelWidth, int& pixelHeight) const override;
    bool beginOffscreen(const Rect& worldArea, int widthPx, int heightPx) override;
    Image endOffscreen() override;
    void pushClipRect(const Rect& worldArea) override;
    void popClipRect() override;

    // The output size in pixels (the window's drawable area or the headless surface).
    int getOutputWidth() const;
    int getOutputHeight() const;
    // The design area on the output, in pixels from the top-left corner.
    Rect getViewportPixels() const;

    // The whole output as last drawn (straight alpha, rows top first). Reliable on the headless
    // renderer after endFrame; on a window the contents after presenting are undefined.
    Image readOutput() const;

    bool isHeadless() const;
    bool isSoftware() const;
    // SDL's name of the driver ("software", "opengl", ...).
    std::string getDriverName() const;
    // For benchmarks that compare against plain SDL calls on the same renderer.
    SDL_Renderer* getSdlRenderer() const;

private:
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
