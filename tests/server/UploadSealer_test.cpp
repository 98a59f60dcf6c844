/*
 * Checks that an uploaded zip is either repacked under a password or refused with a reason. The
 * tests build small archives in memory, pass them to seal() and read the result back with an
 * Unzipper. Refusals cover unreadable data, entry names that could leave the target folder, and
 * archives beyond the limits given to the constructor.
 */
#include "UploadSealer.h"

#include "transfer/zipper/Unzipper.h"
#include "transfer/zipper/Zipper.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<unsigned char> bytes;
    {
        zipper::Zipper writer(bytes);
        for (const auto& [name, content] : entries) {
            std::stringstream source(content);
            EXPECT_TRUE(writer.add(source, name)) << name;
        }
        // The archive is finished and its writer gone before the bytes are copied out, because a
        // zip's directory of entries is written last.
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

TEST(UploadSealer, RepacksEveryEntryUnderThePassword)
{
    const server::UploadSealer sealer(1 << 20, 100);
    std::vector<unsigned char> sealed;
    ASSERT_EQ(sealer.seal(archiveOf({{"data.json", "{}"}, {"photos/1.png", "png"}}), "1234567890", sealed),
              server::UploadSealer::Result::Sealed);

    zipper::Unzipper reader(sealed, "1234567890");
    const auto entries = reader.entries();
    ASSERT_EQ(entries.size(), 2u);
    std::vector<unsigned char> photo;
    ASSERT_TRUE(reader.extractEntryToMemory("photos/1.png", photo));
    EXPECT_EQ(std::string(photo.begin(), photo.end()), "png");

    // A second reader over the same bytes shows that the content really depends on the password,
    // not just that it can be read with it.
    zipper::Unzipper wrongPassword(sealed, "0000000000");
    std::vector<unsigned char> data;
    EXPECT_FALSE(wrongPassword.extractEntryToMemory("data.json", data));
}

TEST(UploadSealer, RefusesWhatCannotBeARestorableSave)
{
    // The limits are 4096 unpacked bytes and three entries. The 5000 letters break just the first
    // and the four one-byte files just the second, so each limit is tested alone.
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
        {"too many entries", archiveOf({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}),
         server::UploadSealer::Result::TooLarge},
    };
    for (const auto& item : cases) {
        // A new vector for each case, so that the emptiness check below speaks of this refusal
        // alone.
        std::vector<unsigned char> sealed;
        EXPECT_EQ(sealer.seal(item.upload, "1234567890", sealed), item.expected) << item.name;
        EXPECT_TRUE(sealed.empty()) << item.name;
    }
}

TEST(UploadSealer, EntryNames)
{
    // Dots inside a name and plain subfolders are fine; a part is refused when it is exactly "."
    // or "..".
    for (const char* name : {"data.json", "1700000000.png", "backup/data.json", "a.b/c"})
        EXPECT_TRUE(server::UploadSealer::isSafeEntryName(name)) << name;
    // A backslash counts as a separator like a slash. "a//b" and "dir/" fail because they contain
    // an empty part, and "a/../../x" because it has parts that climb.
    for (const char* name : {"", "/data.json", "\\data.json", "..", "../x", "a/../../x", "a\\..\\x", "a//b", "./a", "dir/"})
        EXPECT_FALSE(server::UploadSealer::isSafeEntryName(name)) << name;
}

} // namespace
