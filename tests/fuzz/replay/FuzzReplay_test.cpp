#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <string>

// Every fuzz target's seeds and kept reproducers (tests/fuzz/regressions/<target>/) replayed
// through the same entries the libFuzzer executables call. An entry stops the process on a
// finding, so a reproducer whose fault came back fails the run here, without clang.

namespace {

void run(const fuzz::Target& target, const std::string& input)
{
    target.entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzReplay, SeedsAndKeptReproducersRunClean)
{
    const fuzz::Target& target = GetParam();
    const std::vector<std::string> seeds = target.seeds();
    EXPECT_FALSE(seeds.empty()) << "a target without seeds starts from nothing";
    for (const std::string& seed : seeds)
        run(target, seed);
    for (const std::string& file : fuzz::filesBelow(fuzz::sourcePath(std::string("tests/fuzz/regressions/") + target.name), "")) {
        SCOPED_TRACE(file);
        run(target, fuzz::readFile(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

} // namespace
