// One headless frame of 300 sprites (a third of them turned, a quarter half transparent, some
// tinted) drawn through the scene graph, next to the same quads drawn with bare SDL2 calls on
// the same software renderer in the same run. The ratio counter is engine time / bare time
// (we aim for at most 1.25).
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// The renderer and the design resolution both take this size, so the bare quads can use world
// coordinates as pixels without any scaling.
constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kSprites = 300;
constexpr int kSide = 96;

// A soft-edged disc with a darker rim: alpha everywhere, like most of the game's art.
Image discImage()
{
    Image image(kSide, kSide);
    const float r = kSide * 0.5f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Distances run from pixel centres, hence the 0.5. The corner pixel (0, 0) lies about
            // 67.2 from the centre, beyond r = 48, and comes out fully transparent.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Alpha ramps over the outermost pixel only: d = 47.5 gives 0.5, stored as 127, and
            // anything closer than 47 is opaque.
            const float alpha = std::clamp(r - d, 0.0f, 1.0f);
            const auto shade = static_cast<std::uint8_t>(d > r - 6.0f ? 120 : 230);
            image.setPixel(x, y, Color4B(shade, static_cast<std::uint8_t>(shade - 40), 90,
                                         static_cast<std::uint8_t>(alpha * 255.0f)));
        }
    }
    return image;
}

// One sprite's corners with tint and texture coordinates already worked out, so that the bare side
// does no transform work while it is timed.
struct Quad {
    SDL_Vertex vertices[4];
};

// Builds the scene once and derives the bare quads from it, so both sides draw the same picture
// through one SDL renderer. The Director is process-wide state, which is why it is reset before
// the setup and again at the end.
class Frame {
public:
    Frame()
    {
        // The last argument 0 keeps a video driver that the caller has already set in the
        // environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Director& director = Director::getInstance();
        director.reset();
        director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
        renderer = SdlRenderer::createHeadless(kWidth, kHeight);
        director.setRenderer(renderer.get());

        Texture2D* texture = Texture2D::createWithImage(discImage());
        Scene* scene = Scene::create();
        std::srand(7);
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            // Positions depend on i alone, so each run draws the same layout. For i = 6 they are x
            // = 40 + 582 % 560 = 62 and y = 40 + 366 = 406.
            sprite->setPosition(static_cast<float>(40 + (i * 97) % (kWidth - 80)),
                                static_cast<float>(40 + (i * 61) % (kHeight - 80)));
            // The three conditions overlap on purpose-built strides: 100 sprites are turned, 75
            // are half transparent and 60 are tinted. Sprite 60 is all three, with an angle of
            // 2220 % 360 = 60.
            if (i % 3 == 0)
                sprite->setRotation(static_cast<float>((i * 37) % 360));
            if (i % 4 == 0)
                sprite->setOpacity(128);
            if (i % 5 == 0)
                sprite->setColor(Color3B(255, 200, 160));
            scene->addChild(sprite);
        }
        director.runWithScene(scene);
        director.step(0.0f); // uploads the texture

        // The same quads for bare SDL: corners through each sprite's world transform, y flipped.
        const Image image = discImage();
        rawTexture = SDL_CreateTexture(renderer->getSdlRenderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       kSide, kSide);
        // The pitch is bytes per row: 96 pixels of four bytes make 384.
        SDL_UpdateTexture(rawTexture, nullptr, image.getData().data(), kSide * 4);
        SDL_SetTextureBlendMode(rawTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(rawTexture, SDL_ScaleModeNearest);
        for (const auto& child : scene->getChildren()) {
            const AffineTransform toWorld = child->getNodeToWorldTransform();
            const Vec2 corners[4] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
            // The scene's y axis points up while texture rows run down, so the local corner (0,
            // 0), a bottom corner, takes v = 1.
            const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            const Color3B tint = child->getColor();
            const SDL_Color color{tint.r, tint.g, tint.b, child->getOpacity()};
            Quad quad;
            for (int k = 0; k < 4; ++k) {
                const Vec2 p = toWorld.apply(corners[k]);
                // SDL counts y from the top: a world y of 40 becomes 1096.
                quad.vertices[k] = SDL_Vertex{SDL_FPoint{p.x, kHeight - p.y}, color, uv[k]};
            }
            quads.push_back(quad);
        }
    }

    ~Frame()
    {
        // The texture belongs to the SDL renderer, and members are destroyed only after this body,
        // so the renderer still exists here.
        SDL_DestroyTexture(rawTexture);
        // The Director was handed a plain pointer to the renderer, so it is reset before the
        // unique_ptr frees it.
        Director::getInstance().reset();
    }

    void drawEngine() { Director::getInstance().step(0.0f); }

    void drawRaw()
    {
        SDL_Renderer* sdl = renderer->getSdlRenderer();
        // Two triangles that share the diagonal from corner 0 to corner 2.
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Quad& quad : quads)
            SDL_RenderGeometry(sdl, rawTexture, quad.vertices, 4, indices, 6);
        // SDL may queue draw commands. Without the flush their cost could fall outside the timed
        // call, even into the next engine frame.
        SDL_RenderFlush(sdl);
    }

    std::unique_ptr<SdlRenderer> renderer;
    SDL_Texture* rawTexture = nullptr;
    std::vector<Quad> quads;
};

Frame& frame()
{
    // Built on the first call and shared by the benchmarks, which fetch it before their loops, so
    // the setup is not timed.
    static Frame instance;
    return instance;
}

void BM_EngineFrame(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state)
        f.drawEngine();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_BareSdlQuads(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state)
        f.drawRaw();
}
BENCHMARK(BM_BareSdlQuads)->Unit(benchmark::kMillisecond);

// Both in every iteration, alternating, so that the ratio compares like with like.
void BM_EngineOverBare(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Frame& f = frame();
    double engineSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        f.drawEngine();
        // This one reading ends the engine's share and starts the bare one, so nothing between
        // them goes uncounted.
        auto t1 = Clock::now();
        f.drawRaw();
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["engine_ms"] = engineSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds * 1000.0 / static_cast<double>(state.iterations());
    // A ratio of totals, not a mean of per-frame ratios: 0.5 s against 0.4 s gives 1.25.
    state.counters["ratio"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
}
BENCHMARK(BM_EngineOverBare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
