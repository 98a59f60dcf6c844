// Zipping a directory of 1,200 photo-sized files at the best compression, the way the save export
// packs the album photos, against the zip command (`zip -9 -j`) on the same files in the same run.
// The counter "ratio" is our time over the command's (target: at most 1.2).
#include "PhotoLikeFile.h"

#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPhotoCount = 1200;
constexpr std::size_t kMinPhotoBytes = 50 * 1024;
constexpr std::size_t kMaxPhotoBytes = 100 * 1024;

std::string photoLikeFile(bench::SplitMix& random)
{
    return bench::photoLikeFile(random, kMinPhotoBytes, kMaxPhotoBytes);
}

// Owns a scratch directory for the whole run. An empty m_root means it could not be created, which
// isReady() reports and the destructor checks before deleting. Archives go beside the photos
// subdirectory, not in it, so neither packer picks up an archive as input.
class PhotoDirectory {
public:
    PhotoDirectory()
    {
        // mkdtemp overwrites the trailing X characters in place, so the string must be writable
        // and end with them.
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-zipper-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_root = pattern;
        std::filesystem::create_directories(photos());
        // The fixed seed repeats the same sequence of contents on every run, which keeps results
        // comparable.
        bench::SplitMix random(20261223);
        for (int i = 0; i < kPhotoCount; ++i) {
            const std::string content = photoLikeFile(random);
            // Names run from 1700000000.png to 1700001199.png. The temporary stream closes at the
            // end of the statement, so the data has left its buffer before anything reads the
            // file.
            std::ofstream(photos() + "/" + std::to_string(1700000000 + i) + ".png", std::ios::binary) << content;
            m_totalBytes += content.size();
        }
    }
    ~PhotoDirectory()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }

    bool isReady() const { return !m_root.empty(); }
    std::string photos() const { return m_root + "/photos"; }
    std::string archive(const char* name) const { return m_root + "/" + name; }
    std::uint64_t totalBytes() const { return m_totalBytes; }

private:
    std::string m_root;
    std::uint64_t m_totalBytes = 0;
};

// Built on the first call and then shared, so the files are written once, outside the timed
// sections, and removed at normal exit.
const PhotoDirectory& photoDirectory()
{
    static const PhotoDirectory directory;
    return directory;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ZipperBestVersusZipCommand(benchmark::State& state)
{
    const PhotoDirectory& directory = photoDirectory();
    if (!directory.isReady()) {
        state.SkipWithError("cannot create the photo directory");
        return;
    }
    if (std::system("command -v zip >/dev/null 2>&1") != 0) {
        state.SkipWithError("the zip command is not installed");
        return;
    }
    const std::string ours = directory.archive("ours.zip");
    const std::string theirs = directory.archive("theirs.zip");
    const std::string command = "zip -9 -j -q -r '" + theirs + "' '" + directory.photos() + "'";

    double oursSeconds = 0;
    double theirsSeconds = 0;
    for (auto _ : state) {
        // Both archives must go first: zip updates an existing archive instead of starting afresh,
        // which would change the work measured.
        std::filesystem::remove(ours);
        std::filesystem::remove(theirs);

        const auto start = std::chrono::steady_clock::now();
        {
            // The inner scope ends before the clock is read, so closing and destroying the writer
            // count towards our time.
            zipper::Zipper writer(ours);
            // The trailing "/" gives every entry its file name alone, as zip -j does.
            if (!writer.add(directory.photos() + "/", zipper::Zipper::Better)) {
                state.SkipWithError("Zipper failed");
                return;
            }
            writer.close();
        }
        const double ourTime = secondsSince(start);
        state.SetIterationTime(ourTime);
        oursSeconds += ourTime;

        const auto commandStart = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the zip command failed");
            return;
        }
        // This includes starting the shell and the zip process.
        theirsSeconds += secondsSince(commandStart);
    }

    // Checks the archive left by the last iteration, outside the timing.
    zipper::Unzipper check(ours);
    if (check.entries().size() != static_cast<std::size_t>(kPhotoCount)) {
        state.SkipWithError("the archive does not hold every photo");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["zip_command_ms"] = theirsSeconds / iterations * 1000.0;
    // Both sums cover the same iterations, so no division by their number is needed: 3.3 s against
    // 3.0 s gives 1.1.
    state.counters["ratio"] = oursSeconds / theirsSeconds;
    state.counters["size_ratio"] = static_cast<double>(std::filesystem::file_size(ours)) /
                                   static_cast<double>(std::filesystem::file_size(theirs));
    state.SetBytesProcessed(static_cast<std::int64_t>(directory.totalBytes()) * state.iterations());
}

// Manual time keeps the command's run and the file removals out of the reported time.
BENCHMARK(BM_ZipperBestVersusZipCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
