#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

// One libFuzzer executable per target: NYAMORI_FUZZ_TARGET names the target's entry.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::NYAMORI_FUZZ_TARGET(data, size);
}
