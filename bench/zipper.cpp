// Zipping a directory of 1,200 photo-sized files at the best compression, the way the save export
// packs the album photos, against the zip command (`zip -9 -j`) on the same files in the same run.
// The counter "ratio" is our time over the command's (target: at most 1.2).
#include "transfer/zipper/Unzipper.h"
#include "transfer/zipper/Zipper.h"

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

// A small deterministic generator, so that every run zips the same bytes.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t m_state;
};

void appendChunk(std::string& png, const char* type, const std::string& data)
{
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((length >> shift) & 0xff);
    png += type;
    png += data;
    png.append(4, '\0'); // the CRC plays no part in how the file compresses
}

// Looks like a PNG photo to a compressor: signature, header, then an image data chunk that is
// mostly already-deflated (random) bytes with the occasional short run, as real photos have.
std::string photoLikeFile(SplitMix& random)
{
    const std::size_t size = kMinPhotoBytes + random.next() % (kMaxPhotoBytes - kMinPhotoBytes + 1);
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", std::string("\0\0\x02\x80\0\0\x04\x70\x08\x06\0\0\0", 13));
    std::string data;
    data.reserve(size);
    while (data.size() < size) {
        const std::uint64_t word = random.next();
        if ((word & 0xff) < 8)
            data.append(static_cast<std::size_t>(8 + (word >> 8) % 56), static_cast<char>(word >> 16));
        else
            for (int i = 0; i < 8 && data.size() < size; ++i)
                data += static_cast<char>(word >> (i * 8));
    }
    data.resize(size);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", "");
    return png;
}

class PhotoDirectory {
public:
    PhotoDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-zipper-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_root = pattern;
        std::filesystem::create_directories(photos());
        SplitMix random(20261223);
        for (int i = 0; i < kPhotoCount; ++i) {
            const std::string content = photoLikeFile(random);
            std::ofstream(photos() + "/" + std::to_string(1700000000 + i) + ".png", std::ios::binary) << content;
            m_totalBytes += content.size();
        }
    }
    ~PhotoDirectory()
    {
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
        std::filesystem::remove(ours);
        std::filesystem::remove(theirs);

        const auto start = std::chrono::steady_clock::now();
        {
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
        theirsSeconds += secondsSince(commandStart);
    }

    zipper::Unzipper check(ours);
    if (check.entries().size() != static_cast<std::size_t>(kPhotoCount)) {
        state.SkipWithError("the archive does not hold every photo");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["zip_command_ms"] = theirsSeconds / iterations * 1000.0;
    state.counters["ratio"] = oursSeconds / theirsSeconds;
    state.counters["size_ratio"] = static_cast<double>(std::filesystem::file_size(ours)) /
                                   static_cast<double>(std::filesystem::file_size(theirs));
    state.SetBytesProcessed(static_cast<std::int64_t>(directory.totalBytes()) * state.iterations());
}

BENCHMARK(BM_ZipperBestVersusZipCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
