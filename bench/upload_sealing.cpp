// What the transfer server spends sealing one upload: an archive of 20,000 small entries (the
// most an upload may hold; target under 2 s), and a small archive whose one entry unpacks to the
// 256 MiB limit (all zeros; target at most 64 MiB of peak memory above idle, the counter
// "peak_KiB_above_idle"). Memory is the process's peak resident set (VmHWM), reset before each
// seal, so that run it alone and on a quiet machine.
#include "UploadSealer.h"

#include "protocol/zipper/Zipper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

// The peak becomes the present: what follows is measured from here.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<unsigned char> bytes;
    {
        zipper::Zipper writer(bytes);
        for (const auto& [name, content] : entries) {
            std::stringstream source(content);
            if (!writer.add(source, name))
                std::fprintf(stderr, "upload_sealing: cannot pack %s\n", name.c_str());
        }
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

void sealOrFail(benchmark::State& state, const server::UploadSealer& sealer, const std::string& upload)
{
    std::vector<unsigned char> sealed;
    const auto result = sealer.seal(upload, "1234567890", sealed);
    if (result != server::UploadSealer::Result::Sealed)
        state.SkipWithError(server::UploadSealer::describe(result));
    benchmark::DoNotOptimize(sealed.data());
}

void BM_SealManyEntries(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::pair<std::string, std::string>> entries;
    entries.emplace_back("data.json", R"({"silver":1})");
    for (std::size_t i = 1; i < count; ++i)
        entries.emplace_back(std::to_string(1700000000 + i) + ".png", "photo " + std::to_string(i));
    const std::string upload = archiveOf(entries);
    const server::UploadSealer sealer(256 * kMiB, 20000);
    for (auto _ : state)
        sealOrFail(state, sealer, upload);
    state.counters["entries"] = static_cast<double>(count);
}
BENCHMARK(BM_SealManyEntries)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SealZerosToTheLimit(benchmark::State& state)
{
    std::string upload;
    {
        std::string zeros(256 * kMiB - 64, '\0');
        upload = archiveOf({{"data.json", zeros}});
    }
    const server::UploadSealer sealer(256 * kMiB, 20000);
    long peakAbove = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const long idle = statusKiB("VmRSS");
        state.ResumeTiming();
        sealOrFail(state, sealer, upload);
        state.PauseTiming();
        peakAbove = std::max(peakAbove, statusKiB("VmHWM") - idle);
        state.ResumeTiming();
    }
    state.counters["upload_KiB"] = static_cast<double>(upload.size()) / 1024.0;
    state.counters["peak_KiB_above_idle"] = static_cast<double>(peakAbove);
}
BENCHMARK(BM_SealZerosToTheLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
