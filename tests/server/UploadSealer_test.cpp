/*
 * Checks that an uploaded plain zip is either repacked under a password or refused with a result
 * that gives the reason, leaving the output empty. Each test builds its upload in memory with
 * archiveOf, passes it to seal and, where sealing succeeds, reads the output back with the same
 * password. The sealer is built with two limits, the total unpacked bytes and the number of
 * entries, and the tests choose them so that only the rule under test can decide.
 */
#include "UploadSealer.h"

#include "transfer/DataTransferArchive.h"
#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Builds an archive without a password, taking names as they come, so that it can also hold
// climbing paths and duplicates. Its check is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<unsigned char> bytes;
    {
        // The writer fills bytes by reference; the block closes and destroys it before the result
        // is copied out.
        zipper::Zipper writer(bytes);
        for (const auto& [name, content] : entries) {
            std::stringstream source(content);
            EXPECT_TRUE(writer.add(source, name)) << name;
        }
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

TEST(UploadSealer, RepacksEveryEntryUnderThePassword)
{
    const server::UploadSealer sealer(1 << 20, 100);
    std::vector<unsigned char> sealed;
    ASSERT_EQ(sealer.seal(archiveOf({{"data.json", "{}"}, {"1700000000.png", "png"}}), "1234567890", sealed),
              server::UploadSealer::Result::Sealed);

    zipper::Unzipper reader(sealed, "1234567890");
    const auto entries = reader.entries();
    ASSERT_EQ(entries.size(), 2u);
    std::vector<unsigned char> photo;
    ASSERT_TRUE(reader.extractEntryToMemory("1700000000.png", photo));
    EXPECT_EQ(std::string(photo.begin(), photo.end()), "png");

    // Opening with the wrong password is not what fails here; extracting the entry is.
    zipper::Unzipper wrongPassword(sealed, "0000000000");
    std::vector<unsigned char> data;
    EXPECT_FALSE(wrongPassword.extractEntryToMemory("data.json", data));
}

TEST(UploadSealer, RefusesWhatCannotBeARestorableSave)
{
    // Small limits make both overruns cheap: 5000 bytes against 4096, and four entries against
    // three although they hold only four bytes in all. The 5000 equal letters shrink to far less
    // in the zip, so it is the unpacked size that counts.
    const server::UploadSealer sealer(4096, 3);
    const struct {
        const char* name;
        std::string upload;
        server::UploadSealer::Result expected;
    } cases[] = {
        {"empty body", "", server::UploadSealer::Result::NotAnArchive},
        {"not a zip", "PK\x03\x04 but nothing more", server::UploadSealer::Result::NotAnArchive},
        {"climbs out", archiveOf({{"../data.json", "{}"}}), server::UploadSealer::Result::UnsafeName},
        {"absolute", archiveOf({{"/etc/data.json", "{}"}}), server::UploadSealer::Result::UnsafeName},
        {"backslash climb", archiveOf({{"a\\..\\..\\data.json", "{}"}}), server::UploadSealer::Result::UnsafeName},
        {"unpacks too large", archiveOf({{"data.json", std::string(5000, 'a')}}), server::UploadSealer::Result::TooLarge},
        {"too many entries", archiveOf({{"1.png", "1"}, {"2.png", "2"}, {"3.png", "3"}, {"4.png", "4"}}),
         server::UploadSealer::Result::TooLarge},
        {"a directory entry", archiveOf({{"data.json", "{}"}, {"photos/", ""}}), server::UploadSealer::Result::UnsafeName},
        {"the same name twice", archiveOf({{"data.json", "{}"}, {"data.json", "{}"}}),
         server::UploadSealer::Result::DuplicateName},
    };
    for (const auto& item : cases) {
        std::vector<unsigned char> sealed;
        EXPECT_EQ(sealer.seal(item.upload, "1234567890", sealed), item.expected) << item.name;
        // A refusal must not leave a half-written archive behind for the caller to store.
        EXPECT_TRUE(sealed.empty()) << item.name;
    }
}

// The server takes exactly the entry names the game restores, so that no upload it answers with a
// key fails on the target device.
TEST(UploadSealer, TakesTheEntryNamesTheGameRestores)
{
    // Two tiny entries stay far below these limits, so the name alone decides.
    const server::UploadSealer sealer(1 << 20, 100);
    for (const char* name : {"1700000000.png", "cat.JPG", "b.jpeg", "C:\\evil", "C:evil", "C:evil.png", "1.png:x",
                             "backup/data.json", "a.b/c", "/data.json", "\\data.json", "../x.png", "a\\..\\x.png",
                             "./a.png", ".png", "notes.txt"}) {
        std::vector<unsigned char> sealed;
        const auto result = sealer.seal(archiveOf({{"data.json", "{}"}, {name, "x"}}), "1234567890", sealed);
        // The expected answer comes from the game's own rule instead of a fixed list, so a change
        // on one side only makes this fail.
        EXPECT_EQ(result == server::UploadSealer::Result::Sealed, DataTransferArchive::isSaveEntryName(name)) << name;
        if (result != server::UploadSealer::Result::Sealed) {
            EXPECT_EQ(result, server::UploadSealer::Result::UnsafeName) << name;
        }
    }
}

// A small archive whose entries all bear one name, each declaring the whole unpacked limit: looked
// up by name, every one of them inflated the first entry again, far past the limit.
TEST(UploadSealer, EntriesOfOneNameAreRefusedBeforeAnythingIsInflated)
{
    const std::uint64_t limit = 1 << 20;
    const server::UploadSealer sealer(limit, 100);
    // The first entry fills the limit exactly and the 31 others are empty: 1048576 bytes in 32
    // entries breaks neither limit, which leaves the repeated name as the only ground for refusal.
    std::vector<std::pair<std::string, std::string>> entries = {{"data.json", std::string(limit, '\0')}};
    for (int i = 0; i < 31; ++i)
        entries.emplace_back("data.json", "");
    std::vector<unsigned char> sealed;
    EXPECT_EQ(sealer.seal(archiveOf(entries), "1234567890", sealed), server::UploadSealer::Result::DuplicateName);
    EXPECT_TRUE(sealed.empty());
}

// As many entries as an upload may hold all come through, each with its own bytes (the timing is
// bench/upload_sealing).
TEST(UploadSealer, RepacksTheMostEntriesAllowed)
{
    constexpr std::size_t kEntries = 20000;
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < kEntries; ++i)
        entries.emplace_back(std::to_string(i) + ".png", "photo " + std::to_string(i));
    // The entry limit equals the number of entries, so this also shows that the limit itself is
    // still allowed.
    const server::UploadSealer sealer(64 << 20, kEntries);
    std::vector<unsigned char> sealed;
    ASSERT_EQ(sealer.seal(archiveOf(entries), "1234567890", sealed), server::UploadSealer::Result::Sealed);

    zipper::Unzipper reader(sealed, "1234567890");
    std::size_t seen = 0;
    EXPECT_TRUE(reader.visitEntries([&](const zipper::ZipEntry& entry, std::uint32_t, const zipper::Unzipper::EntryReader& read) {
        std::string bytes;
        // The content may arrive in several pieces, so they are appended and compared only once
        // the read is over.
        EXPECT_TRUE(read([&](const unsigned char* data, std::size_t size) {
            bytes.append(reinterpret_cast<const char*>(data), size);
            return true;
        }));
        // Indexing by seen requires the sealed archive to keep the entries in the order of the
        // upload.
        EXPECT_EQ(entry.name, entries[seen].first);
        EXPECT_EQ(bytes, entries[seen].second);
        ++seen;
        return true;
    }));
    // The checks inside the visitor say nothing about entries it was not called for; this count
    // does.
    EXPECT_EQ(seen, kEntries);
}

} // namespace

namespace {

// The store asks for a place in its queue once the directory has passed, with what the archive
// unpacks to; a refusal ends the seal before anything is inflated.
TEST(UploadSealer, AdmissionIsAskedWithTheUnpackedBytesAfterTheChecks)
{
    const server::UploadSealer sealer(1 << 20, 100);
    const std::string upload = archiveOf({{"data.json", std::string(1000, 'd')}, {"1.png", std::string(234, 'p')}});
    std::vector<std::uint64_t> asked;
    std::vector<unsigned char> sealed;
    // The callback turns the upload away, which gives Busy and, as the next check shows, no
    // output.
    EXPECT_EQ(sealer.seal(upload, "1234567890", sealed, [&](std::uint64_t bytes) {
        asked.push_back(bytes);
        return false;
    }), server::UploadSealer::Result::Busy);
    EXPECT_TRUE(sealed.empty());
    EXPECT_EQ(sealer.seal(upload, "1234567890", sealed, [&](std::uint64_t bytes) {
        asked.push_back(bytes);
        return true;
    }), server::UploadSealer::Result::Sealed);
    // One question for each of the two seals, both with the sum of the entries: 1000 + 234 = 1234
    // bytes.
    EXPECT_EQ(asked, (std::vector<std::uint64_t> {1234, 1234}));

    // An archive that fails a check is refused without asking.
    EXPECT_EQ(sealer.seal(archiveOf({{"data.json", "{}"}, {"data.json", "{}"}}), "1234567890", sealed,
                          [&](std::uint64_t bytes) {
                              // This would admit the archive and add a third number; the size of 2
                              // below shows that it was not called.
                              asked.push_back(bytes);
                              return true;
                          }),
              server::UploadSealer::Result::DuplicateName);
    EXPECT_EQ(asked.size(), 2u);
}

} // namespace
