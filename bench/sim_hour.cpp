// An hour of game time on the main scene without drawing: 216 000 Director steps of 1/60 s of a
// scene with all six fields planted (the countdowns run out, cats are drawn, friends come and
// go, the rod shakes), as the game runs while nobody looks. Reported per hour of game time (we
// aim for under 2 s).
#include "MainSceneBench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HourOfGameTime(benchmark::State& state)
{
    bench::MainSceneBench game;
    game.plantAll({});
    for (auto _ : state) {
        state.PauseTiming();
        // Every field growing again, with its full countdown ahead.
        FieldLayer* layer = game.mainScene->getFieldLayer();
        for (int tag = 1; tag <= FieldLayer::kFieldCount; ++tag) {
            FieldSprite* field = layer->getFieldByTag(tag);
            if (field->getCatIcon()->getCatId() > 0)
                field->reset();
        }
        game.plantAll({});
        state.ResumeTiming();
        bench::MainSceneBench::step(3600.0);
    }
    state.counters["frames"] = 216000;
}
BENCHMARK(BM_HourOfGameTime)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
