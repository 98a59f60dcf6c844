// One Director step (update, actions and the render: the software renderer headless, or the
// OpenGL one on a hidden window with NYAMORI_BENCH_RENDERER=opengl, see bench::BenchOutput) of the
// main scene as the player sees it: all six fields planted with their cat icons, three cats waiting with the
// friends they drew, the rod shaking; then the same scene in the middle of a landing, the six
// cats coming in under the dimmed field and six fish flying to the header. Next to each, the same
// frame drawn the way plain SDL2 code draws it, in the same run: every picture the frame shows
// (recorded once) copied with SDL_RenderCopy/SDL_RenderCopyEx from textures of the benchmark's
// own with colour and alpha mods, solid boxes filled with SDL_RenderFillRect, SDL_RenderGeometry
// only for what has no other call; a clipped picture is drawn as the finished picture. The ratio
// counter is step / plain draw, printed beside its target (at most 1.3) and the renderer's name;
// before timing, the two pictures are compared (kMostDifferingPixels).
#include "MainSceneBench.h"
#include "PlainSdl.h"

#include "app/Display.h"

#include <engine/render/Renderer.h>
#include <engine/render/SdlRenderer.h>
#include <engine/render/Texture2D.h>

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {

using namespace engine;

// Draws through an SdlRenderer and, while recording, keeps every call of the frame so it can be
// drawn again without the scene graph.
class RecordingRenderer : public bench::ForwardingRenderer {
public:
    RecordingRenderer(SdlRenderer& target, const bench::BenchOutput& output)
        : bench::ForwardingRenderer(target), m_output(output)
    {
    }

    struct Solid {
        Vec2 corners[4];
        Color4B color;
    };
    struct Textured {
        RefPtr<Texture2D> texture;
        Vec2 corners[4];
        Vec2 texCoords[4];
        Color4B color;
        BlendMode blend;
    };
    struct Offscreen {
        Rect area;
        int width, height;
    };
    struct EndOffscreen {};
    struct Clip {
        Rect area;
    };
    struct EndClip {};
    using Call = std::variant<Solid, Textured, Offscreen, EndOffscreen, Clip, EndClip>;

    void record(bool on)
    {
        m_recording = on;
        if (on)
            m_calls.clear();
    }

    void drawSolidQuad(const Vec2 corners[4], Color4B color) override
    {
        bench::ForwardingRenderer::drawSolidQuad(corners, color);
        if (m_recording) {
            Solid s{{corners[0], corners[1], corners[2], corners[3]}, color};
            m_calls.emplace_back(s);
        }
    }
    void drawTexturedQuad(Texture2D& texture, const Vec2 corners[4], const Vec2 texCoords[4], Color4B color,
                          BlendMode blend) override
    {
        bench::ForwardingRenderer::drawTexturedQuad(texture, corners, texCoords, color, blend);
        if (m_recording) {
            Textured t{RefPtr<Texture2D>(&texture),
                       {corners[0], corners[1], corners[2], corners[3]},
                       {texCoords[0], texCoords[1], texCoords[2], texCoords[3]},
                       color,
                       blend};
            m_calls.emplace_back(std::move(t));
        }
    }
    bool beginOffscreen(const Rect& area, int w, int h) override
    {
        const bool opened = m_target.beginOffscreen(area, w, h);
        if (opened && m_recording)
            m_calls.emplace_back(Offscreen{area, w, h});
        return opened;
    }
    Image endOffscreen() override
    {
        if (m_recording)
            m_calls.emplace_back(EndOffscreen{});
        return m_target.endOffscreen();
    }
    void pushClipRect(const Rect& area) override
    {
        m_target.pushClipRect(area);
        if (m_recording)
            m_calls.emplace_back(Clip{area});
    }
    void popClipRect() override
    {
        m_target.popClipRect();
        if (m_recording)
            m_calls.emplace_back(EndClip{});
    }

    // The recorded frame turned into plain SDL2 calls on textures of our own (made here, once).
    void makePlain(int outputHeight)
    {
        m_plain.clear();
        SDL_Renderer* sdl = m_target.getSdlRenderer();
        int depth = 0;
        auto toPixels = [outputHeight](const Vec2& p) { return SDL_FPoint{p.x, static_cast<float>(outputHeight) - p.y}; };
        for (const Call& call : m_calls) {
            if (std::holds_alternative<Offscreen>(call)) {
                ++depth;
                continue;
            }
            if (std::holds_alternative<EndOffscreen>(call)) {
                --depth;
                continue;
            }
            if (depth > 0)
                continue; // what a clipping node cuts; its finished picture follows as a quad
            PlainCall plain;
            if (const auto* solid = std::get_if<Solid>(&call)) {
                plain.color = SDL_Color{solid->color.r, solid->color.g, solid->color.b, solid->color.a};
                for (int i = 0; i < 4; ++i)
                    plain.vertices[i] = SDL_Vertex{toPixels(solid->corners[i]), plain.color, SDL_FPoint{0, 0}};
                const float left = std::min(plain.vertices[0].position.x, plain.vertices[2].position.x);
                const float top = std::min(plain.vertices[0].position.y, plain.vertices[2].position.y);
                const bool upright = plain.vertices[0].position.y == plain.vertices[1].position.y &&
                                     plain.vertices[1].position.x == plain.vertices[2].position.x &&
                                     plain.vertices[2].position.y == plain.vertices[3].position.y &&
                                     plain.vertices[3].position.x == plain.vertices[0].position.x;
                plain.kind = upright ? PlainCall::Fill : PlainCall::Geometry;
                plain.fill = SDL_FRect{left, top, std::max(plain.vertices[0].position.x, plain.vertices[2].position.x) - left,
                                       std::max(plain.vertices[0].position.y, plain.vertices[2].position.y) - top};
            } else if (const auto* textured = std::get_if<Textured>(&call)) {
                Texture2D& texture = *textured->texture;
                SDL_Texture*& own = m_textures[&texture];
                if (!own) {
                    const Image& image = texture.getImage();
                    own = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.getWidth(),
                                            image.getHeight());
                    SDL_UpdateTexture(own, nullptr, image.getData().data(), image.getWidth() * 4);
                    SDL_SetTextureScaleMode(own, m_target.isSoftware() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
                }
                plain.texture = own;
                plain.color = SDL_Color{textured->color.r, textured->color.g, textured->color.b, textured->color.a};
                plain.blend = textured->blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                              : textured->blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                                                     : SDL_BLENDMODE_BLEND;
                SDL_FPoint points[4];
                Vec2 texels[4];
                const float w = static_cast<float>(texture.getPixelsWide()), h = static_cast<float>(texture.getPixelsHigh());
                for (int i = 0; i < 4; ++i) {
                    points[i] = toPixels(textured->corners[i]);
                    texels[i] = Vec2(textured->texCoords[i].x * w, textured->texCoords[i].y * h);
                    plain.vertices[i] = SDL_Vertex{points[i], plain.color, SDL_FPoint{textured->texCoords[i].x, textured->texCoords[i].y}};
                }
                plain.kind = bench::plainCopyFor(points, texels, plain.copy) ? PlainCall::Copy : PlainCall::Geometry;
            } else if (const auto* clip = std::get_if<Clip>(&call)) {
                plain.kind = PlainCall::ClipOn;
                const SDL_FPoint a = toPixels(Vec2(clip->area.getMinX(), clip->area.getMaxY()));
                const SDL_FPoint b = toPixels(Vec2(clip->area.getMaxX(), clip->area.getMinY()));
                plain.clip = SDL_Rect{int(std::lround(a.x)), int(std::lround(a.y)), int(std::lround(b.x - a.x)),
                                      int(std::lround(b.y - a.y))};
            } else {
                plain.kind = PlainCall::ClipOff;
            }
            m_plain.push_back(plain);
        }
    }

    // The frame drawn with plain SDL2 calls; `grab` keeps its picture in `plainPicture`.
    void drawPlain(bool grab = false)
    {
        SDL_Renderer* sdl = m_target.getSdlRenderer();
        static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        std::vector<SDL_Rect> clips;
        for (const PlainCall& call : m_plain) {
            switch (call.kind) {
            case PlainCall::Fill:
                SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(sdl, call.color.r, call.color.g, call.color.b, call.color.a);
                SDL_RenderFillRectF(sdl, &call.fill);
                break;
            case PlainCall::Copy:
                SDL_SetTextureBlendMode(call.texture, call.blend);
                SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
                SDL_SetTextureAlphaMod(call.texture, call.color.a);
                if (call.copy.angle == 0.0 && call.copy.flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(sdl, call.texture, &call.copy.source, &call.copy.target);
                else
                    SDL_RenderCopyExF(sdl, call.texture, &call.copy.source, &call.copy.target, call.copy.angle, nullptr,
                                      call.copy.flip);
                break;
            case PlainCall::Geometry:
                if (call.texture) {
                    SDL_SetTextureBlendMode(call.texture, call.blend);
                    SDL_SetTextureColorMod(call.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(call.texture, 255);
                } else {
                    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                }
                SDL_RenderGeometry(sdl, call.texture, call.vertices, 4, kIndices, 6);
                break;
            case PlainCall::ClipOn:
                clips.push_back(call.clip);
                SDL_RenderSetClipRect(sdl, &clips.back());
                break;
            case PlainCall::ClipOff:
                if (!clips.empty())
                    clips.pop_back();
                SDL_RenderSetClipRect(sdl, clips.empty() ? nullptr : &clips.back());
                break;
            }
        }
        SDL_RenderSetClipRect(sdl, nullptr);
        if (grab)
            plainPicture = m_target.readOutput();
        m_output.finishPlainFrame();
    }

    Image plainPicture;

    ~RecordingRenderer() override
    {
        for (auto& [texture, own] : m_textures)
            SDL_DestroyTexture(own);
    }

    std::size_t callCount() const { return m_calls.size(); }

private:
    struct PlainCall {
        enum Kind { Fill, Copy, Geometry, ClipOn, ClipOff } kind = Fill;
        SDL_Texture* texture = nullptr;
        SDL_Color color{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_FRect fill{0, 0, 0, 0};
        bench::PlainCopy copy;
        SDL_Vertex vertices[4];
        SDL_Rect clip{0, 0, 0, 0};
    };

    const bench::BenchOutput& m_output;
    std::vector<Call> m_calls;
    std::vector<PlainCall> m_plain;
    std::unordered_map<Texture2D*, SDL_Texture*> m_textures;
    bool m_recording = false;
};

enum class Moment { Planted, Landing };

// The pictures agree when at most this share of the pixels differs by more than kEdgeDifference
// in a channel: SDL stretches and turns copies with a sampling of its own, so the insides of the
// scaled cat icons and the rims of turned pictures come out a texel different (about 1.6 % of
// the planted frame, 0.4 % of the landing).
constexpr double kMostDifferingPixels = 0.025;
constexpr int kEdgeDifference = 16;
constexpr double kTarget = 1.3;

// One game for the whole run (the save and the store are the process's own): the planted scene
// first, then the same fields pulled.
class Frame {
public:
    Frame()
    {
        game.plantAll({2, 3, 5});
        output = std::make_unique<bench::BenchOutput>(640, 1136);
        sdl = output->renderer.get();
        recorder = std::make_unique<RecordingRenderer>(*sdl, *output);
        Director::getInstance().setRenderer(recorder.get());
        Director::getInstance().step(0.0f); // uploads the textures
        recordFrame("planted");
    }

    ~Frame() { Director::getInstance().setRenderer(nullptr); }

    void show(Moment moment)
    {
        if (moment == m_moment || moment == Moment::Planted)
            return;
        Director& director = Director::getInstance();
        director.setRenderer(nullptr);
        FieldLayer* layer = game.mainScene->getFieldLayer();
        for (int tag = 1; tag <= FieldLayer::kFieldCount; ++tag) {
            FieldSprite* field = layer->getFieldByTag(tag);
            if (field->getCatIcon()->getCatId() < 1) {
                field->getCatIcon()->setAtmosphere(1);
                field->onStep(1.0f);
            }
        }
        game.mainScene->onRodPull();
        bench::MainSceneBench::step(2.0);
        // A card's fish on their way to the header, as when the first card is tapped, while the
        // six cats are still coming in (they arrive 0.9 + 2.5 s after the pull).
        game.mainScene->showSilverFishes(1200, Display::getCenter());
        game.mainScene->showGoldFishes(5, Display::getCenter());
        bench::MainSceneBench::step(0.9);
        director.setRenderer(recorder.get());
        recordFrame("landing");
        m_moment = moment;
    }

    // A frame that does not move the scene on, so that every iteration draws the same moment.
    void step() { Director::getInstance().step(0.0f); }
    void bare() { recorder->drawPlain(); }

    // Both pictures of the recorded moment, compared.
    bench::PictureDifference compare()
    {
        recorder->grabNextFrame();
        step();
        const Image engineFrame = recorder->grabbed();
        recorder->drawPlain(true);
        const Image& plainFrame = recorder->plainPicture;
        if (const char* folder = std::getenv("NYAMORI_BENCH_SHOTS")) {
            const std::string path = std::string(folder) + "/plain-" + std::to_string(static_cast<int>(m_moment)) + ".png";
            if (!plainFrame.savePng(path))
                std::fprintf(stderr, "main_scene_frame: could not write %s\n", path.c_str());
        }
        return bench::comparePictures(engineFrame, plainFrame, kEdgeDifference);
    }

    bench::MainSceneBench game;
    std::unique_ptr<bench::BenchOutput> output;
    SdlRenderer* sdl = nullptr;
    std::unique_ptr<RecordingRenderer> recorder;

private:
    // NYAMORI_BENCH_SHOTS=DIR keeps each recorded frame as DIR/<name>.png to look at.
    void recordFrame(const char* name)
    {
        recorder->record(true);
        recorder->grabNextFrame();
        Director::getInstance().step(0.0f);
        recorder->record(false);
        recorder->makePlain(sdl->getOutputHeight());
        if (const char* folder = std::getenv("NYAMORI_BENCH_SHOTS")) {
            const std::string path = std::string(folder) + "/" + name + ".png";
            if (!recorder->grabbed().savePng(path))
                std::fprintf(stderr, "main_scene_frame: could not write %s\n", path.c_str());
        }
    }

    Moment m_moment = Moment::Planted;
};

Frame& frame(Moment moment)
{
    static Frame instance;
    instance.show(moment);
    return instance;
}

void stepOverBare(benchmark::State& state, Moment moment)
{
    using Clock = std::chrono::steady_clock;
    Frame& f = frame(moment);
    const bench::PictureDifference difference = f.compare();
    if (difference.differingShare > kMostDifferingPixels) {
        std::fprintf(stderr, "main_scene_frame: the pictures disagree: %.2f %% of the pixels differ by more than %d (at most %.2f %%)\n",
                     difference.differingShare * 100.0, kEdgeDifference, kMostDifferingPixels * 100.0);
        state.SkipWithError("the engine's picture and the plain SDL2 one disagree");
        return;
    }
    double stepSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.step();
        const auto t1 = Clock::now();
        f.bare();
        const auto t2 = Clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["step_ms"] = stepSeconds * 1000.0 / n;
    state.counters["plain_ms"] = bareSeconds * 1000.0 / n;
    state.counters["ratio"] = bareSeconds > 0.0 ? stepSeconds / bareSeconds : 0.0;
    state.counters["target"] = kTarget;
    state.counters["differing_%"] = difference.differingShare * 100.0;
    state.counters["largest_diff"] = difference.largest;
    state.counters["quads"] = static_cast<double>(f.recorder->callCount());
    state.SetLabel(f.output->name());
}

void BM_PlantedMainSceneFrame(benchmark::State& state)
{
    stepOverBare(state, Moment::Planted);
}
BENCHMARK(BM_PlantedMainSceneFrame)->Unit(benchmark::kMillisecond);

void BM_LandingMainSceneFrame(benchmark::State& state)
{
    stepOverBare(state, Moment::Landing);
}
BENCHMARK(BM_LandingMainSceneFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
