// The launch's heaviest step: the five atlases of the intro read, decrypted, inflated and checked.
// One after another in one thread (TextureCache::addImage each), then side by side
// (TextureCache::preloadImages: the start and finish the intro spreads over its splash, back to
// back), in the same run on the build's res/. The ratio counter is side by side / one after
// another, printed beside its target (at most 0.6). It times the decoding step alone;
// bench/launch times the whole launch.
#include "launch/IntroScene.h"
#include "protocol/ResourceRoot.h"
#include "protocol/Settings.h"

#include <engine/io/FileUtils.h>
#include <engine/render/TextureCache.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kTarget = 0.6;

std::vector<std::string> atlasPictures()
{
    static const bool ready = [] {
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(tama::ResourceRoot::findFor(exe.parent_path().parent_path().string()));
        files.setSearchPaths({"res"});
        const auto key = tama::Settings::getInstance().getAtlasKeyParts();
        for (int part = 0; part < 4; ++part)
            engine::TextureCache::getInstance().setEncryptionKeyPart(part, key[static_cast<std::size_t>(part)]);
        return true;
    }();
    (void)ready;
    std::vector<std::string> pictures;
    for (const IntroScene::Atlas& atlas : IntroScene::kAtlases)
        pictures.emplace_back(atlas.texture);
    return pictures;
}

void BM_AtlasesSideBySideOverOneByOne(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    const std::vector<std::string> pictures = atlasPictures();
    double oneByOne = 0.0, sideBySide = 0.0;
    for (auto _ : state) {
        cache.removeAllTextures();
        const auto t0 = Clock::now();
        for (const std::string& picture : pictures) {
            if (!cache.addImage(picture)) {
                state.SkipWithError("an atlas did not load (is res/ built beside bench/?)");
                return;
            }
        }
        const auto t1 = Clock::now();
        cache.removeAllTextures();
        const auto t2 = Clock::now();
        cache.preloadImages(pictures);
        const auto t3 = Clock::now();
        if (cache.getTextureCount() != pictures.size()) {
            state.SkipWithError("an atlas did not preload");
            return;
        }
        oneByOne += std::chrono::duration<double>(t1 - t0).count();
        sideBySide += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["one_by_one_ms"] = oneByOne * 1000.0 / n;
    state.counters["side_by_side_ms"] = sideBySide * 1000.0 / n;
    state.counters["ratio"] = oneByOne > 0.0 ? sideBySide / oneByOne : 0.0;
    state.counters["target"] = kTarget;
    cache.removeAllTextures();
}
BENCHMARK(BM_AtlasesSideBySideOverOneByOne)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
