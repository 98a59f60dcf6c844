// One Director step (update, actions and the headless software render) of the main scene as the
// player sees it: all six fields planted with their cat icons, three cats waiting with the
// friends they drew, the rod shaking; then the same scene in the middle of a landing, the six
// cats coming in under the dimmed field and six fish flying to the header. Next to each, the same frame's quads drawn
// straight through the renderer (recorded once, replayed without the scene graph) in the same
// run: the ratio counter is step / bare draw (we aim for at most 1.3).
#include "MainSceneBench.h"

#include "app/Display.h"

#include <engine/render/Renderer.h>
#include <engine/render/SdlRenderer.h>
#include <engine/render/Texture2D.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <variant>
#include <vector>

namespace {

using namespace engine;

// Draws through an SdlRenderer and, while recording, keeps every call of the frame so it can be
// drawn again without the scene graph.
class RecordingRenderer : public Renderer {
public:
    explicit RecordingRenderer(SdlRenderer& target) : m_target(target) {}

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

    void beginFrame() override { m_target.beginFrame(); }
    void endFrame() override { m_target.endFrame(); }
    void drawSolidQuad(const Vec2 corners[4], Color4B color) override
    {
        m_target.drawSolidQuad(corners, color);
        if (m_recording) {
            Solid s{{corners[0], corners[1], corners[2], corners[3]}, color};
            m_calls.emplace_back(s);
        }
    }
    void drawTexturedQuad(Texture2D& texture, const Vec2 corners[4], const Vec2 texCoords[4], Color4B color,
                          BlendMode blend) override
    {
        m_target.drawTexturedQuad(texture, corners, texCoords, color, blend);
        if (m_recording) {
            Textured t{RefPtr<Texture2D>(&texture),
                       {corners[0], corners[1], corners[2], corners[3]},
                       {texCoords[0], texCoords[1], texCoords[2], texCoords[3]},
                       color,
                       blend};
            m_calls.emplace_back(std::move(t));
        }
    }
    Rect getOutputArea() const override { return m_target.getOutputArea(); }
    Vec2 getPixelScale() const override { return m_target.getPixelScale(); }
    Rect alignToOutputPixels(const Rect& area, int& w, int& h) const override
    {
        return m_target.alignToOutputPixels(area, w, h);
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

    // The recorded frame, drawn straight through the SDL renderer.
    void replay()
    {
        m_target.beginFrame();
        for (const Call& call : m_calls) {
            if (const auto* s = std::get_if<Solid>(&call))
                m_target.drawSolidQuad(s->corners, s->color);
            else if (const auto* t = std::get_if<Textured>(&call))
                m_target.drawTexturedQuad(*t->texture, t->corners, t->texCoords, t->color, t->blend);
            else if (const auto* o = std::get_if<Offscreen>(&call))
                m_target.beginOffscreen(o->area, o->width, o->height);
            else if (std::holds_alternative<EndOffscreen>(call))
                m_target.endOffscreen();
            else if (const auto* c = std::get_if<Clip>(&call))
                m_target.pushClipRect(c->area);
            else
                m_target.popClipRect();
        }
        m_target.endFrame();
    }

    std::size_t callCount() const { return m_calls.size(); }

private:
    SdlRenderer& m_target;
    std::vector<Call> m_calls;
    bool m_recording = false;
};

enum class Moment { Planted, Landing };

// One game for the whole run (the save and the store are the process's own): the planted scene
// first, then the same fields pulled.
class Frame {
public:
    Frame()
    {
        game.plantAll({2, 3, 5});
        sdl = SdlRenderer::createHeadless(640, 1136);
        recorder = std::make_unique<RecordingRenderer>(*sdl);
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
    void bare() { recorder->replay(); }

    bench::MainSceneBench game;
    std::unique_ptr<SdlRenderer> sdl;
    std::unique_ptr<RecordingRenderer> recorder;

private:
    // NYAMORI_BENCH_SHOTS=DIR keeps each recorded frame as DIR/<name>.png to look at.
    void recordFrame(const char* name)
    {
        recorder->record(true);
        Director::getInstance().step(0.0f);
        recorder->record(false);
        if (const char* folder = std::getenv("NYAMORI_BENCH_SHOTS")) {
            const std::string path = std::string(folder) + "/" + name + ".png";
            if (!sdl->readOutput().savePng(path))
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
    state.counters["bare_ms"] = bareSeconds * 1000.0 / n;
    state.counters["ratio"] = bareSeconds > 0.0 ? stepSeconds / bareSeconds : 0.0;
    state.counters["quads"] = static_cast<double>(f.recorder->callCount());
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
