// One director step over a scene of 2,000 nodes, 500 of them running actions: the cost the game
// pays every frame. Reports the time per node and the heap allocations per step (the steady
// state should make none).
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_allocations{0};

} // namespace

// Counting allocations by replacing the global operators; left out under AddressSanitizer,
// which has its own.
#if !defined(__SANITIZE_ADDRESS__)
#define NYAMORI_COUNT_ALLOCATIONS 1
// These operators are the malloc/free pair; the compiler cannot see that new and free match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace {

using namespace engine;

constexpr int kGroups = 40;
constexpr int kNodesPerGroup = 49; // + the group node itself: 40 × 50 = 2,000 nodes
constexpr int kNodes = kGroups * (kNodesPerGroup + 1);
constexpr int kAnimatedEvery = 4; // every fourth node runs actions: 500

// Takes the draw calls and does nothing with them, so the walk is measured, not a rasteriser.
class NullRenderer : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawSolidQuad(const Vec2[4], Color4B) override {}
};

Action* makeAction(int index)
{
    switch (index % 3) {
    case 0:
        return RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10.0f, 0.0f)),
                                                      MoveBy::create(0.5f, Vec2(-10.0f, 0.0f))));
    case 1:
        return RepeatForever::create(EaseSineInOut::create(RotateBy::create(2.0f, 360.0f)));
    default:
        return RepeatForever::create(
            Sequence::create(FadeTo::create(0.3f, 64), DelayTime::create(0.2f), FadeTo::create(0.3f, 255)));
    }
}

void buildScene(Director& director)
{
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    int index = 0;
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->setPosition(static_cast<float>(g * 10), 100.0f);
        scene->addChild(group, g % 3);
        if (index++ % kAnimatedEvery == 0)
            group->runAction(makeAction(index));
        for (int n = 0; n < kNodesPerGroup; ++n) {
            Node* node = Node::create();
            node->setContentSize(Size(20.0f, 20.0f));
            node->setPosition(static_cast<float>(n), static_cast<float>(n * 2));
            group->addChild(node, n % 5 - 2);
            if (index++ % kAnimatedEvery == 0)
                node->runAction(makeAction(index));
        }
    }
}

void runSteps(benchmark::State& state, Renderer* renderer)
{
    Director& director = Director::getInstance();
    buildScene(director);
    director.setRenderer(renderer);
    // Settle: drain the pool, sort children, let every action start its first round.
    for (int i = 0; i < 10; ++i)
        director.step(1.0f / 60.0f);

    std::size_t allocationsBefore = g_allocations.load();
    for (auto _ : state)
        director.step(1.0f / 60.0f);
    std::size_t allocations = g_allocations.load() - allocationsBefore;

    // Time of one step divided by the node count (printed with its unit, e.g. "28.7ns").
    state.counters["per_node"] =
        benchmark::Counter(kNodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
#if defined(NYAMORI_COUNT_ALLOCATIONS)
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
#else
    (void)allocations;
#endif
    state.counters["nodes"] = kNodes;
    director.reset();
}

void BM_DirectorStep(benchmark::State& state)
{
    runSteps(state, nullptr);
}
BENCHMARK(BM_DirectorStep);

void BM_DirectorStepWithRenderer(benchmark::State& state)
{
    NullRenderer renderer;
    runSteps(state, &renderer);
}
BENCHMARK(BM_DirectorStepWithRenderer);

} // namespace

BENCHMARK_MAIN();
