// One frame of 300 sprites (a third of them turned, a quarter half transparent, some tinted)
// drawn through the scene graph, next to the same sprites drawn the way plain SDL2 code draws
// them (SDL_RenderCopyEx with colour and alpha mods, written out here) on the same renderer in
// the same run: the software one headless, or the OpenGL one on a hidden window with
// NYAMORI_BENCH_RENDERER=opengl (see bench::BenchOutput). The ratio counter is engine time /
// plain time, printed beside its target (at most 1.25), the renderer's name beside them. Before
// timing, both pictures are compared: they may differ only on the rims of the turned sprites
// (see kMostDifferingPixels).
#include "PlainSdl.h"

#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// One sprite as plain SDL2 code keeps it: where it goes, how it is turned, its mods.
struct PlainSprite {
    SDL_FRect target;
    double angle;
    SDL_Color color;
};

// The pictures agree when at most this share of the pixels differs by more than kEdgeDifference
// in a channel: SDL turns a copy with its own sampling, so the rims of the turned discs come out
// a pixel different.
constexpr double kMostDifferingPixels = 0.01;
constexpr int kEdgeDifference = 16;
constexpr double kTarget = 1.25;

class Frame {
public:
    Frame()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Director& director = Director::getInstance();
        director.reset();
        director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
        output = std::make_unique<bench::BenchOutput>(kWidth, kHeight);
        renderer = output->renderer.get();
        forwarder = std::make_unique<bench::ForwardingRenderer>(*renderer);
        director.setRenderer(forwarder.get());

        Texture2D* texture = Texture2D::createWithImage(discImage());
        Scene* scene = Scene::create();
        std::srand(7);
        for (int i = 0; i < kSprites; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(static_cast<float>(40 + (i * 97) % (kWidth - 80)),
                                static_cast<float>(40 + (i * 61) % (kHeight - 80)));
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

        // The same sprites for plain SDL: a texture of its own, each sprite's box centred on its
        // position (rows counted from the top), turned clockwise by its rotation.
        const Image image = discImage();
        rawTexture = SDL_CreateTexture(renderer->getSdlRenderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       kSide, kSide);
        SDL_UpdateTexture(rawTexture, nullptr, image.getData().data(), kSide * 4);
        SDL_SetTextureBlendMode(rawTexture, SDL_BLENDMODE_BLEND);
        // As the engine's own textures: sampled nearest on the software renderer, linearly on others.
        SDL_SetTextureScaleMode(rawTexture, renderer->isSoftware() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        for (const auto& child : scene->getChildren()) {
            const Vec2 centre = child->getPosition();
            const Color3B tint = child->getColor();
            sprites.push_back(PlainSprite{
                SDL_FRect{centre.x - kSide * 0.5f, kHeight - centre.y - kSide * 0.5f, kSide, kSide},
                static_cast<double>(child->getRotation()), SDL_Color{tint.r, tint.g, tint.b, child->getOpacity()}});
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

    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void drawEngine() { Director::getInstance().step(0.0f); }

    // `grab` keeps the picture in `plainPicture` before the frame ends.
    void drawRaw(bool grab = false)
    {
        SDL_Renderer* sdl = renderer->getSdlRenderer();
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const PlainSprite& sprite : sprites) {
            SDL_SetTextureColorMod(rawTexture, sprite.color.r, sprite.color.g, sprite.color.b);
            SDL_SetTextureAlphaMod(rawTexture, sprite.color.a);
            if (sprite.angle == 0.0)
                SDL_RenderCopyF(sdl, rawTexture, nullptr, &sprite.target);
            else
                SDL_RenderCopyExF(sdl, rawTexture, nullptr, &sprite.target, sprite.angle, nullptr, SDL_FLIP_NONE);
        }
        if (grab)
            plainPicture = renderer->readOutput();
        output->finishPlainFrame();
    }

    // Both pictures, compared; false (and a line on stderr) when they disagree.
    bool picturesAgree()
    {
        forwarder->grabNextFrame();
        drawEngine();
        drawRaw(true);
        const bench::PictureDifference difference =
            bench::comparePictures(forwarder->grabbed(), plainPicture, kEdgeDifference);
        differingShare = difference.differingShare;
        largestDifference = difference.largest;
        if (differingShare > kMostDifferingPixels) {
            std::fprintf(stderr, "render_frame: the pictures disagree: %.2f %% of the pixels differ by more than %d (at most %.2f %%)\n",
                         differingShare * 100.0, kEdgeDifference, kMostDifferingPixels * 100.0);
            return false;
        }
        return true;
    }

    double differingShare = 0.0;
    int largestDifference = 0;
    std::unique_ptr<bench::BenchOutput> output;
    SdlRenderer* renderer = nullptr;
    std::unique_ptr<bench::ForwardingRenderer> forwarder;
    Image plainPicture;
    SDL_Texture* rawTexture = nullptr;
    std::vector<PlainSprite> sprites;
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

void BM_PlainSdlSprites(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state)
        f.drawRaw();
}
BENCHMARK(BM_PlainSdlSprites)->Unit(benchmark::kMillisecond);

// Both in every iteration, alternating, so that the ratio compares like with like.
void BM_EngineOverBare(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Frame& f = frame();
    if (!f.picturesAgree()) {
        state.SkipWithError("the engine's picture and the plain SDL2 one disagree");
        return;
    }
    double engineSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        f.drawEngine();
        auto t1 = Clock::now();
        f.drawRaw();
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["engine_ms"] = engineSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
    state.counters["target"] = kTarget;
    state.counters["differing_%"] = f.differingShare * 100.0;
    state.counters["largest_diff"] = f.largestDifference;
    state.SetLabel(f.output->name());
}
BENCHMARK(BM_EngineOverBare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
