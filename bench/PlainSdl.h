// Helpers for the drawing benchmarks' baselines: the same pictures drawn the way plain SDL2 code
// draws them, and the check that the engine's picture and the plain one agree. Header-only: each
// benchmark is its own executable.
#pragma once

#include <engine/math/Vec2.h>
#include <engine/render/Image.h>
#include <engine/render/Renderer.h>
#include <engine/render/SdlRenderer.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Where a drawing benchmark draws: by default SDL's software renderer on a surface of its own
// (headless, as the scenarios and tests draw); with NYAMORI_BENCH_RENDERER=opengl SDL's OpenGL
// renderer on a hidden window of the same size, presenting every frame as the game's window does
// (on a machine without a display under Xvfb, where Mesa draws with llvmpipe: `xvfb-run -a`), or
// with software-window SDL's software renderer on such a window, as a player without OpenGL gets.
class BenchOutput {
public:
    BenchOutput(int width, int height)
    {
        const char* wanted = std::getenv("NYAMORI_BENCH_RENDERER");
        if (!wanted || std::strcmp(wanted, "software") == 0) {
            renderer = engine::SdlRenderer::createHeadless(width, height);
        } else if (std::strcmp(wanted, "opengl") == 0 || std::strcmp(wanted, "software-window") == 0) {
            const bool software = std::strcmp(wanted, "software-window") == 0;
            // A headless preparation may have asked for SDL's dummy video driver.
            if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && std::strcmp(driver, "dummy") == 0)
                ::unsetenv("SDL_VIDEODRIVER");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, software ? "software" : "opengl");
            // Frames as fast as they are drawn, not as the display refreshes.
            SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                fail(std::string("no video (") + SDL_GetError() + ")");
            m_videoStarted = true;
            window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                      SDL_WINDOW_HIDDEN | (software ? 0u : static_cast<Uint32>(SDL_WINDOW_OPENGL)));
            if (!window)
                fail(std::string("no window (") + SDL_GetError() + ")");
            renderer = engine::SdlRenderer::createForWindow(window, software);
            if (renderer && renderer->getDriverName() != (software ? "software" : "opengl"))
                fail("SDL gave the " + renderer->getDriverName() + " renderer, not " + wanted);
        } else {
            fail(std::string("unknown NYAMORI_BENCH_RENDERER ") + wanted + " (software, software-window or opengl)");
        }
        if (!renderer)
            fail("no renderer");
    }

    ~BenchOutput()
    {
        renderer.reset();
        if (window)
            SDL_DestroyWindow(window);
        if (m_videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    BenchOutput(const BenchOutput&) = delete;
    BenchOutput& operator=(const BenchOutput&) = delete;

    // How the plain SDL2 frames end: presented on a window, flushed on a surface.
    void finishPlainFrame() const
    {
        if (window)
            SDL_RenderPresent(renderer->getSdlRenderer());
        else
            SDL_RenderFlush(renderer->getSdlRenderer());
    }

    // The renderer's name for the benchmark's label, and "-window" when it draws on one.
    std::string name() const { return renderer->getDriverName() + (window ? "-window" : ""); }

    SDL_Window* window = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer;

private:
    [[noreturn]] static void fail(const std::string& why)
    {
        std::fprintf(stderr, "bench: %s\n", why.c_str());
        std::exit(2);
    }

    bool m_videoStarted = false;
};

// Passes every call on to an SdlRenderer and, when asked, keeps the next frame's picture, read
// before it is presented (a window's picture is gone after that).
class ForwardingRenderer : public engine::Renderer {
public:
    explicit ForwardingRenderer(engine::SdlRenderer& target) : m_target(target) {}

    void grabNextFrame() { m_grab = true; }
    // The picture grabbed at the end of the last frame asked for.
    const engine::Image& grabbed() const { return m_grabbed; }

    void beginFrame() override { m_target.beginFrame(); }
    void endFrame() override
    {
        if (m_grab) {
            m_grabbed = m_target.readOutput();
            m_grab = false;
        }
        m_target.endFrame();
    }
    void drawSolidQuad(const engine::Vec2 corners[4], engine::Color4B color) override
    {
        m_target.setCoverageOnly(isCoverageOnly());
        m_target.drawSolidQuad(corners, color);
    }
    void drawTexturedQuad(engine::Texture2D& texture, const engine::Vec2 corners[4], const engine::Vec2 texCoords[4],
                          engine::Color4B color, engine::BlendMode blend) override
    {
        m_target.setCoverageOnly(isCoverageOnly());
        m_target.drawTexturedQuad(texture, corners, texCoords, color, blend);
    }
    engine::Rect getOutputArea() const override { return m_target.getOutputArea(); }
    engine::Vec2 getPixelScale() const override { return m_target.getPixelScale(); }
    engine::Rect alignToOutputPixels(const engine::Rect& area, int& w, int& h) const override
    {
        return m_target.alignToOutputPixels(area, w, h);
    }
    bool beginOffscreen(const engine::Rect& area, int w, int h) override { return m_target.beginOffscreen(area, w, h); }
    engine::Image endOffscreen() override { return m_target.endOffscreen(); }
    void pushClipRect(const engine::Rect& area) override { m_target.pushClipRect(area); }
    void popClipRect() override { m_target.popClipRect(); }

protected:
    engine::SdlRenderer& m_target;

private:
    bool m_grab = false;
    engine::Image m_grabbed;
};

// How far two pictures of the same frame apart: the share of pixels whose largest channel
// difference is above `edgeDifference`, and the largest difference anywhere.
struct PictureDifference {
    double differingShare = 1.0;
    int largest = 255;
};

inline PictureDifference comparePictures(const engine::Image& a, const engine::Image& b, int edgeDifference)
{
    PictureDifference result;
    const std::vector<std::uint8_t>& x = a.getData();
    const std::vector<std::uint8_t>& y = b.getData();
    if (x.size() != y.size() || x.empty())
        return result;
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < x.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(x[i + c]) - int(y[i + c])));
        largest = std::max(largest, d);
        if (d > edgeDifference)
            ++differing;
    }
    result.differingShare = static_cast<double>(differing) / static_cast<double>(x.size() / 4);
    result.largest = largest;
    return result;
}

// One textured quad as plain SDL2 code draws it: a source rectangle copied into a target box,
// mirrored and then turned clockwise about the box's centre.
struct PlainCopy {
    SDL_Rect source{0, 0, 0, 0};
    SDL_FRect target{0, 0, 0, 0};
    double angle = 0.0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

// The copy that shows texels t[i] at output pixels p[i] (corners in order around the quad), or
// false when the quad is no turned rectangle of whole texels (then only geometry draws it).
inline bool plainCopyFor(const SDL_FPoint p[4], const engine::Vec2 t[4], PlainCopy& copy)
{
    const float minU = std::min({t[0].x, t[1].x, t[2].x, t[3].x}), maxU = std::max({t[0].x, t[1].x, t[2].x, t[3].x});
    const float minV = std::min({t[0].y, t[1].y, t[2].y, t[3].y}), maxV = std::max({t[0].y, t[1].y, t[2].y, t[3].y});
    for (float edge : {minU, maxU, minV, maxV})
        if (std::fabs(edge - std::round(edge)) > 1e-3f)
            return false;
    const float su = t[1].x - t[0].x, sv = t[1].y - t[0].y, tu = t[3].x - t[0].x, tv = t[3].y - t[0].y;
    const SDL_FPoint s{p[1].x - p[0].x, p[1].y - p[0].y}, r{p[3].x - p[0].x, p[3].y - p[0].y};
    SDL_FPoint u, v; // output pixels per texel along u and v
    if (std::fabs(sv) < 1e-3f && std::fabs(tu) < 1e-3f && std::fabs(su) > 0 && std::fabs(tv) > 0) {
        u = {s.x / su, s.y / su};
        v = {r.x / tv, r.y / tv};
    } else if (std::fabs(su) < 1e-3f && std::fabs(tv) < 1e-3f && std::fabs(sv) > 0 && std::fabs(tu) > 0) {
        u = {r.x / tu, r.y / tu};
        v = {s.x / sv, s.y / sv};
    } else {
        return false;
    }
    const float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    if (lu <= 0 || lv <= 0 || std::fabs(u.x * v.x + u.y * v.y) > 1e-4f * lu * lv)
        return false;
    const bool mirrored = u.x * v.y - u.y * v.x < 0;
    copy.angle = (mirrored ? std::atan2(-u.y, -u.x) : std::atan2(u.y, u.x)) * 180.0 / 3.14159265358979323846;
    copy.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    if (std::fabs(copy.angle) < 1e-3)
        copy.angle = 0.0;
    copy.source = SDL_Rect{int(std::lround(minU)), int(std::lround(minV)), int(std::lround(maxU - minU)),
                           int(std::lround(maxV - minV))};
    const float w = lu * static_cast<float>(copy.source.w), h = lv * static_cast<float>(copy.source.h);
    const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
    copy.target = SDL_FRect{cx - w * 0.5f, cy - h * 0.5f, w, h};
    return true;
}

} // namespace bench
