#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <cstring>
#include <filesystem>
#include <sstream>

// Zip extraction on arbitrary bytes: the entry list, every entry into memory and into a stream,
// and the whole archive into a directory, which must stay the only thing written (no ".." or
// absolute name, no link may reach outside it). Input: one byte choosing the password (odd: the
// one the seeds were written with, even: none), then the archive.

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "unzipper";
constexpr const char* kPassword = "0123456789";
constexpr std::size_t kMostEntriesRead = 64;

void checkOnlyTargetWritten(const std::string& box, const std::string& target)
{
    std::error_code error;
    for (fs::directory_iterator it(box, error), end; !error && it != end; it.increment(error))
        FUZZ_CHECK(kName, it->path() == fs::path(target), "extraction wrote beside its target: " + it->path().string());
    for (fs::recursive_directory_iterator it(target, error), end; !error && it != end; it.increment(error))
        FUZZ_CHECK(kName, !it->is_symlink(), "extraction made a link: " + it->path().string());
}

} // namespace

int unzipper(const std::uint8_t* data, std::size_t size)
{
    prepareProcess();
    if (size == 0)
        return 0;
    const std::string password = (data[0] & 1) ? kPassword : "";
    const std::vector<unsigned char> archive(data + 1, data + size);

    {
        zipper::Unzipper reader(archive, password);
        const std::vector<zipper::ZipEntry> entries = reader.entries();
        for (std::size_t i = 0; i < entries.size() && i < kMostEntriesRead; ++i) {
            std::vector<unsigned char> bytes;
            if (reader.extractEntryToMemory(entries[i].name, bytes))
                FUZZ_CHECK(kName, bytes.size() <= zipper::Unzipper::kMaxMemoryEntryBytes, "an entry beyond the memory cap");
        }
        if (!entries.empty()) {
            std::ostringstream stream;
            (void)reader.extractEntryToStream(entries.front().name, stream);
        }
    }

    const std::string box = freshDirectory("unzip");
    const std::string target = box + "/out";
    fs::create_directories(target);
    {
        zipper::Unzipper reader(archive, password);
        (void)reader.extract(target);
    }
    checkOnlyTargetWritten(box, target);
    removeTree(box);
    return 0;
}

namespace {

std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& files, const std::string& password,
                      int flags = zipper::Zipper::Better)
{
    std::vector<unsigned char> bytes;
    {
        zipper::Zipper writer(bytes, password);
        for (const auto& [name, content] : files) {
            std::istringstream source(content);
            if (!writer.add(source, name, flags))
                fail(kName, "a seed archive could not be written");
        }
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

// Every occurrence of a name replaced by another of the same length (local and central headers).
std::string renamed(std::string archive, const std::string& from, const std::string& to)
{
    for (std::size_t at = archive.find(from); at != std::string::npos; at = archive.find(from, at + to.size()))
        archive.replace(at, from.size(), to);
    return archive;
}

// The uncompressed (and, with both, compressed) sizes in every local and central header.
std::string withSizes(std::string archive, std::uint32_t size, bool both)
{
    auto put = [&archive](std::size_t at, std::uint32_t value) {
        if (at + 4 <= archive.size())
            std::memcpy(archive.data() + at, &value, 4); // little-endian, as on this machine
    };
    for (std::size_t at = archive.find("PK\x03\x04"); at != std::string::npos; at = archive.find("PK\x03\x04", at + 4)) {
        put(at + 22, size);
        if (both)
            put(at + 18, size);
    }
    for (std::size_t at = archive.find("PK\x01\x02"); at != std::string::npos; at = archive.find("PK\x01\x02", at + 4)) {
        put(at + 24, size);
        if (both)
            put(at + 20, size);
    }
    return archive;
}

} // namespace

std::vector<std::string> unzipperSeeds()
{
    prepareProcess();
    const std::string plain(1, '\0');
    const std::string locked(1, '\1');
    const std::vector<std::pair<std::string, std::string>> save = {
        {"UserDefault.json", "{\"\\blanding_queue\":\"\",\"\\bsilver\":120}"},
        {"photos/cat_1_0.png", std::string(300, 'p')},
        {"photos/cat_2_0.png", "tiny"},
    };
    const std::string deflated = archiveOf(save, "");
    const std::string stored = archiveOf(save, "", zipper::Zipper::Store);
    const std::string encrypted = archiveOf(save, kPassword);
    const std::string escaping = archiveOf({{"xx/evil.txt", "out"}, {"/xx/abs.txt", "out"}}, "");
    return {
        plain + deflated,
        plain + stored,
        locked + encrypted,
        plain + encrypted, // no password for encrypted entries
        plain + renamed(escaping, "xx/", "../"),
        plain + renamed(escaping, "xx/", "..\\"),
        plain + withSizes(deflated, 0xFFFFFFF0u, false),
        plain + withSizes(stored, 3, true),
        locked + withSizes(encrypted, 1u << 30, false),
        plain + archiveOf({}, ""),
    };
}

} // namespace fuzz
