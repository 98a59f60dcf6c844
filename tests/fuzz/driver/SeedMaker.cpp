/*
 * Writes the seed inputs built into the fuzz targets out as files, one folder per target, and
 * prints how many each target has.
 */
#include "FuzzTargets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// nyamori-fuzz-seeds DIR: writes every target's seed inputs to DIR/<target>/seed-<n>, the starting
// corpus of scripts/fuzz.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    for (const fuzz::Target& target : fuzz::targets()) {
        const fs::path folder = fs::path(argv[1]) / target.name;
        fs::create_directories(folder);
        int n = 0;
        for (const std::string& seed : target.seeds()) {
            // Numbering starts at 0, so three seeds become seed-0 to seed-2 and n ends as 3, the
            // printed count. Binary mode keeps the bytes unchanged.
            std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
        }
        std::printf("%s: %d seeds\n", target.name, n);
    }
    return 0;
}
