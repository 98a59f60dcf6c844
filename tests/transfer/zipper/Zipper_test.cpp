/*
 * Checks Zipper by writing archives to files, byte vectors and streams and reading them back with
 * Unzipper, comparing names, sizes, dates and contents. A writer has to be closed before its
 * archive is read, so the tests either call close() or let the writer go out of scope in an inner
 * block. Small helpers turn an Unzipper's entries into plain lists and strings for comparison.
 * Files live in the fixture's own directory, so the tests share no state and can run in any order.
 */
#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include "ZipTestSupport.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>

using namespace zipper;
using ziptest::readFile;
using ziptest::writeFile;

namespace {

// Adds nothing to the base fixture; it gives these tests their suite name.
class ZipperTest : public ziptest::TempDirTest {};

// Keeps the order in which entries() reports them. Tests that compare this list unsorted also
// check that entries come back in the order they were added.
std::vector<std::string> entryNames(Unzipper& unzipper)
{
    std::vector<std::string> names;
    for (const ZipEntry& entry : unzipper.entries()) {
        names.push_back(entry.name);
    }
    return names;
}

// Takes the list by value and sorts that copy. The directory tests compare through it, so they do
// not depend on the order in which a directory's files were visited.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Uses EXPECT rather than ASSERT because ASSERT needs a function returning void. A failed
// extraction is therefore recorded with the unzipper's message, and the caller's own comparison
// still runs on whatever bytes holds.
std::string entryText(Unzipper& unzipper, const std::string& name)
{
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(unzipper.extractEntryToMemory(name, bytes)) << name << ": " << unzipper.error();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST_F(ZipperTest, DirectoryWithTrailingSlashIsStoredUnderTheFilesOwnNames)
{
    writeFile(path("export/data.json"), "{\"coins\":12}");
    {
        Zipper zipper(path("save.zip"));
        EXPECT_TRUE(zipper.add(path("export/"), Zipper::Better));
        // Finishes the archive before the Unzipper below opens the same path.
        zipper.close();
    }
    Unzipper unzipper(path("save.zip"));
    EXPECT_EQ(entryNames(unzipper), std::vector<std::string> {"data.json"});
    EXPECT_EQ(entryText(unzipper, "data.json"), "{\"coins\":12}");

    // Files of subdirectories lose their directory part.
    writeFile(path("export/photos/p1.png"), "png");
    Zipper again(path("flat.zip"));
    EXPECT_TRUE(again.add(path("export/"), 0x10));
    again.close();
    Unzipper flat(path("flat.zip"));
    EXPECT_EQ(sorted(entryNames(flat)), (std::vector<std::string> {"data.json", "p1.png"}));
}

TEST_F(ZipperTest, DirectoryWithoutTrailingSlashKeepsPathsBelowIt)
{
    writeFile(path("export/data.json"), "{}");
    writeFile(path("export/photos/p1.png"), "png");
    Zipper zipper(path("save.zip"));
    EXPECT_TRUE(zipper.add(path("export"), Zipper::Better));
    zipper.close();

    Unzipper unzipper(path("save.zip"));
    // Names are relative to export itself: photos/ is kept and export/ is not. With a trailing
    // slash the same file would be plain p1.png, as the previous test shows.
    EXPECT_EQ(sorted(entryNames(unzipper)), (std::vector<std::string> {"data.json", "photos/p1.png"}));
}

TEST_F(ZipperTest, SingleFileIsStoredUnderItsFileName)
{
    writeFile(path("in/note.txt"), "hello");
    Zipper zipper(path("a.zip"));
    EXPECT_TRUE(zipper.add(path("in/note.txt"), Zipper::Store));
    zipper.close();
    Unzipper unzipper(path("a.zip"));
    EXPECT_EQ(entryNames(unzipper), std::vector<std::string> {"note.txt"});
    EXPECT_EQ(entryText(unzipper, "note.txt"), "hello");
}

TEST_F(ZipperTest, AddingToAnExistingArchiveKeepsItsEntries)
{
    writeFile(path("one.txt"), "1");
    writeFile(path("two.txt"), "22");
    {
        // There is no close() here: the end of the block destroys the writer, which completes the
        // archive before the second writer opens it.
        Zipper zipper(path("a.zip"));
        EXPECT_TRUE(zipper.add(path("one.txt")));
    }
    {
        Zipper zipper(path("a.zip"));
        EXPECT_TRUE(zipper.add(path("two.txt")));
    }
    Unzipper unzipper(path("a.zip"));
    // Compared unsorted, because the new entry must come after the one already in the archive.
    EXPECT_EQ(entryNames(unzipper), (std::vector<std::string> {"one.txt", "two.txt"}));
    EXPECT_EQ(entryText(unzipper, "one.txt"), "1");
    EXPECT_EQ(entryText(unzipper, "two.txt"), "22");
}

TEST_F(ZipperTest, ReopeningAClosedWriterAppends)
{
    Zipper zipper(path("a.zip"));
    std::istringstream first("first");
    EXPECT_TRUE(zipper.add(first, "first.txt"));
    zipper.close();
    zipper.close(); // closing twice does nothing
    EXPECT_FALSE(zipper.isOpen());

    std::istringstream refused("x");
    // Adding to a closed writer is refused rather than reopening it. The name list at the end also
    // proves that closed.txt left no trace.
    EXPECT_FALSE(zipper.add(refused, "closed.txt"));

    // Called without arguments, open() goes back to the path given to the constructor and keeps
    // what is already there.
    ASSERT_TRUE(zipper.open());
    std::istringstream second("second");
    EXPECT_TRUE(zipper.add(second, "second.txt"));
    zipper.close();

    Unzipper unzipper(path("a.zip"));
    EXPECT_EQ(entryNames(unzipper), (std::vector<std::string> {"first.txt", "second.txt"}));
}

TEST_F(ZipperTest, EmptyStreamMakesAnEmptyEntryAndAnEmptyNameAddsNothing)
{
    Zipper zipper(path("a.zip"));
    std::istringstream empty("");
    // An empty source is valid input and still makes an entry, unlike a missing one, which the
    // next test expects to be refused.
    EXPECT_TRUE(zipper.add(empty, "empty.txt"));
    std::istringstream unnamed("data");
    EXPECT_FALSE(zipper.add(unnamed, ""));
    zipper.close();

    Unzipper unzipper(path("a.zip"));
    const std::vector<ZipEntry> entries = unzipper.entries();
    // ASSERT rather than EXPECT, because indexing entries[0] below would be undefined on an empty
    // list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "empty.txt");
    EXPECT_EQ(entries[0].uncompressedSize, 0u);
    EXPECT_EQ(entryText(unzipper, "empty.txt"), "");
}

TEST_F(ZipperTest, MissingSourceIsAFailureNotAnEmptyEntry)
{
    Zipper zipper(path("a.zip"));
    EXPECT_FALSE(zipper.add(path("missing.txt")));
    zipper.close();
    Unzipper unzipper(path("a.zip"));
    EXPECT_TRUE(unzipper.entries().empty());
}

TEST_F(ZipperTest, FlagsChooseStoreFastOrBestCompression)
{
    // 2000 lines come to 108,890 bytes, so the limit of a quarter used below is 27,222.
    const std::string text = ziptest::compressibleText(2000);
    struct Case {
        int flags;
        const char* name;
    };
    // The order matters: entries are read back by position, so entries[0] is the stored case and
    // entries[3] the combined one.
    const Case cases[] = {{Zipper::Store, "stored"}, {Zipper::Faster, "fast"}, {Zipper::Better, "best"},
                          {Zipper::Better | Zipper::Faster, "both"}};
    {
        Zipper zipper(path("a.zip"));
        for (const Case& c : cases) {
            std::istringstream in(text);
            EXPECT_TRUE(zipper.add(in, c.name, c.flags));
        }
    }
    Unzipper unzipper(path("a.zip"));
    const std::vector<ZipEntry> entries = unzipper.entries();
    ASSERT_EQ(entries.size(), 4u);
    const ZipEntry& stored = entries[0];
    const ZipEntry& fast = entries[1];
    const ZipEntry& best = entries[2];
    const ZipEntry& both = entries[3];
    // Stored data keeps its exact length. This holds because the archive has no password; an
    // encryption header would add to the compressed size.
    EXPECT_EQ(stored.compressedSize, text.size());
    EXPECT_LT(fast.compressedSize, text.size() / 4);
    EXPECT_LT(best.compressedSize, fast.compressedSize);
    EXPECT_EQ(both.compressedSize, best.compressedSize); // 0x10 wins over 0x08
    for (const Case& c : cases) {
        EXPECT_EQ(entryText(unzipper, c.name), text) << c.name;
    }
}

TEST_F(ZipperTest, EntryDateIsTheFilesModificationTime)
{
    writeFile(path("dated.txt"), "x");
    std::tm local {};
    local.tm_year = 2023 - 1900;
    local.tm_mon = 2; // March
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 4;
    // Lets mktime decide whether summer time applies on that day, so the file's local time stays
    // 9:05:04 in any time zone setting.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // utimensat takes the access time first and the modification time second; both are set to the
    // same moment.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("dated.txt").c_str(), times, 0), 0);

    Zipper zipper(path("a.zip"));
    EXPECT_TRUE(zipper.add(path("dated.txt")));
    zipper.close();

    Unzipper unzipper(path("a.zip"));
    const std::vector<ZipEntry> entries = unzipper.entries();
    ASSERT_EQ(entries.size(), 1u);
    // The text form has no zero padding: March is 3 and five past nine is 9:5.
    EXPECT_EQ(entries[0].timestamp, "2023-3-7 9:5:4");
    EXPECT_EQ(entries[0].year, 2023);
    EXPECT_EQ(entries[0].month, 3);
    EXPECT_EQ(entries[0].day, 7);
    EXPECT_EQ(entries[0].hours, 9);
    EXPECT_EQ(entries[0].minutes, 5);
    EXPECT_EQ(entries[0].seconds, 4);
    // The DOS format packs years since 1980 from bit 25, then month, day, hour, minute and half
    // seconds. Here the year is 43 and 4 seconds become 2, giving 0x566748A2. The format holds
    // even seconds only, so an odd tm_sec would not come back unchanged.
    const std::uint32_t dosDate = ((2023u - 1980u) << 25) | (3u << 21) | (7u << 16) | (9u << 11) | (5u << 5) | 2u;
    EXPECT_EQ(entries[0].dosDate, dosDate);
}

TEST_F(ZipperTest, VectorArchiveIsWrittenBackOnCloseAndCanBeExtended)
{
    std::vector<unsigned char> archive;
    {
        // The writer refers to this vector until it closes, so the vector must outlive it.
        Zipper zipper(archive);
        std::istringstream in("in memory");
        EXPECT_TRUE(zipper.add(in, "memo.txt"));
        EXPECT_TRUE(archive.empty()); // written back only when closed
    }
    ASSERT_FALSE(archive.empty());
    {
        // Starts from the bytes already in the vector; on closing, the vector holds the old entry
        // and the new one.
        Zipper zipper(archive);
        std::istringstream in("more");
        EXPECT_TRUE(zipper.add(in, "more.txt"));
    }
    Unzipper unzipper(archive);
    EXPECT_EQ(entryNames(unzipper), (std::vector<std::string> {"memo.txt", "more.txt"}));
    EXPECT_EQ(entryText(unzipper, "memo.txt"), "in memory");

    // The same bytes are a valid archive file.
    ziptest::writeBytes(path("copy.zip"), archive);
    Unzipper fromFile(path("copy.zip"));
    EXPECT_EQ(entryText(fromFile, "more.txt"), "more");
}

TEST_F(ZipperTest, StreamArchiveRoundTripsWithAPassword)
{
    std::stringstream archive;
    const std::string secret = ziptest::compressibleText(300);
    {
        Zipper zipper(archive, "pw");
        std::istringstream in(secret);
        EXPECT_TRUE(zipper.add(in, "secret.txt"));
    }
    Unzipper locked(archive, "pw");
    EXPECT_EQ(entryText(locked, "secret.txt"), secret);

    // A second stream over the same bytes, so the next reader does not depend on where the first
    // one left its read position.
    std::stringstream sameArchive(archive.str());
    Unzipper wrong(sameArchive, "nope");
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(wrong.extractEntryToMemory("secret.txt", bytes));
    // The helper accepts both wordings, since a wrong password can occasionally pass the check
    // byte and fail later in the data.
    EXPECT_TRUE(ziptest::isWrongPasswordError(wrong.error(), "secret.txt"));
}

TEST_F(ZipperTest, PasswordEntriesRoundTripForEveryCompression)
{
    // Joins a part that compresses well with 20,000 bytes that do not, so both kinds of data pass
    // through encryption.
    const std::string text = ziptest::compressibleText(1000) + ziptest::noiseBytes(20000);
    {
        Zipper zipper(path("locked.zip"), "s3cret");
        for (const int flags : {0x00, 0x08, 0x10}) {
            std::istringstream in(text);
            // to_string writes the flag in decimal, so 0x08 gives f8 and 0x10 gives f16, the names
            // looked up below.
            EXPECT_TRUE(zipper.add(in, "f" + std::to_string(flags), flags));
        }
        std::istringstream empty("");
        EXPECT_TRUE(zipper.add(empty, "empty"));
    }
    Unzipper unzipper(path("locked.zip"), "s3cret");
    for (const char* name : {"f0", "f8", "f16"}) {
        EXPECT_EQ(entryText(unzipper, name), text) << name;
    }
    EXPECT_EQ(entryText(unzipper, "empty"), "");
    EXPECT_TRUE(unzipper.extract(path("out")));
    EXPECT_EQ(readFile(path("out/f16")), text);
}

TEST_F(ZipperTest, ErrorsCarryTheirMessages)
{
    // The constructor reports failure through isOpen() and error(), and does not create the
    // missing parent directories.
    Zipper noDirectory(path("missing/dir/a.zip"));
    EXPECT_FALSE(noDirectory.isOpen());
    EXPECT_EQ(noDirectory.error(), "Error creating zip in file!");
    writeFile(path("in.txt"), "x");
    // The source file exists, so the refusal can come only from the writer that failed to open.
    EXPECT_FALSE(noDirectory.add(path("in.txt")));

    writeFile(path("garbage.zip"), "this is not a zip archive at all, just some text");
    Zipper garbageFile(path("garbage.zip"));
    EXPECT_EQ(garbageFile.error(), "Error creating zip in file!");

    std::vector<unsigned char> garbage(100, 'x');
    Zipper garbageMemory(garbage);
    EXPECT_EQ(garbageMemory.error(), "Error creating zip in memory!");
    std::stringstream garbageStream(std::string(100, 'y'));
    Zipper garbageStreamed(garbageStream);
    EXPECT_EQ(garbageStreamed.error(), "Error creating zip in memory!");
    // The wording tells the two paths apart: a failed constructor says creating, while a failed
    // open() on the same writer says opening.
    EXPECT_FALSE(garbageStreamed.open());
    EXPECT_EQ(garbageStreamed.error(), "Error opening zip memory!");

    ziptest::fs::create_directories(path("gone"));
    // The directory has to exist at this point so that construction succeeds; removing it after
    // close() makes the later open() the step that fails.
    Zipper reopened(path("gone/a.zip"));
    ASSERT_TRUE(reopened.isOpen());
    reopened.close();
    ziptest::fs::remove_all(path("gone"));
    EXPECT_FALSE(reopened.open());
    EXPECT_EQ(reopened.error(), "Error opening zip file!");
}

TEST_F(ZipperTest, UnsizedStreamIsWrittenAsZip64)
{
    const std::string text = ziptest::compressibleText(100);
    {
        Zipper zipper(path("a.zip"));
        ziptest::PipeBuffer pipe(text);
        // PipeBuffer does not override the seek functions, so seeking fails and the writer cannot
        // learn the length beforehand. The istream does not own the buffer, which must outlive it.
        std::istream unsized(&pipe);
        EXPECT_TRUE(zipper.add(unsized, "piped.txt"));
    }
    // The zip64 extra field (header id 0x0001) follows the name in the local header.
    const std::string bytes = readFile(path("a.zip"));
    // The first match is the local header, because the central directory, which repeats the name,
    // stands at the end of the archive.
    const std::size_t nameAt = bytes.find("piped.txt");
    ASSERT_NE(nameAt, std::string::npos);
    // The name is 9 characters long, so the extra field starts at nameAt + 9. Its id is
    // little-endian, bytes 01 then 00; the explicit length 2 keeps the zero byte, which would
    // otherwise end the string.
    EXPECT_EQ(bytes.substr(nameAt + 9, 2), std::string("\x01\x00", 2));

    Unzipper unzipper(path("a.zip"));
    EXPECT_EQ(entryText(unzipper, "piped.txt"), text);
}

TEST_F(ZipperTest, ArchiveWithoutEntriesCanBeReadAndAddedTo)
{
    std::vector<unsigned char> memory;
    { Zipper nothing(path("empty.zip")); }
    { Zipper nothing(memory); }
    // An archive without entries is just the end of central directory record, which takes 22 bytes
    // when it has no comment.
    ASSERT_EQ(memory.size(), 22u);

    Unzipper fromFile(path("empty.zip"));
    EXPECT_TRUE(fromFile.isOpen());
    EXPECT_TRUE(fromFile.entries().empty());
    // Extracting nothing counts as success, while asking for a named entry that is not there is a
    // failure.
    EXPECT_TRUE(fromFile.extract(path("out")));
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(fromFile.extractEntryToMemory("any", bytes));
    Unzipper fromMemory(memory);
    EXPECT_TRUE(fromMemory.isOpen());
    EXPECT_TRUE(fromMemory.entries().empty());

    for (Zipper* zipper : {new Zipper(path("empty.zip")), new Zipper(memory)}) {
        // Deletes the writer at the end of each pass, which completes its archive before the
        // readers below open it.
        std::unique_ptr<Zipper> owner(zipper);
        ASSERT_TRUE(zipper->isOpen());
        std::istringstream in("now");
        EXPECT_TRUE(zipper->add(in, "now.txt"));
    }
    Unzipper file(path("empty.zip"));
    EXPECT_EQ(entryNames(file), std::vector<std::string> {"now.txt"});
    Unzipper vector(memory);
    EXPECT_EQ(entryNames(vector), std::vector<std::string> {"now.txt"});
}

// Pieces handed over one by one, as a repack streams them from another archive: what comes out
// must be what was announced, or the entry is not written.
TEST_F(ZipperTest, ProducedEntriesMustComeToTheAnnouncedSizeAndCrc)
{
    // Comes to 56,890 bytes, which inPieces hands over as 56 pieces of 1000 and a last one of 890.
    const std::string text = ziptest::compressibleText(500) + ziptest::noiseBytes(30000);
    const auto crcOf = [](const std::string& bytes) {
        return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                                  static_cast<uInt>(bytes.size())));
    };
    const auto inPieces = [](const std::string& bytes) {
        // Holds the string by reference, so it must live until add() returns. A temporary made
        // from a literal in the call does, since it lasts to the end of the full expression.
        return Zipper::Producer([&bytes](const Zipper::Writer& write) {
            for (std::size_t offset = 0; offset < bytes.size(); offset += 1000) {
                const std::size_t size = std::min<std::size_t>(1000, bytes.size() - offset);
                // A false from the writer means it takes no more; passing it on ends the entry as
                // a failure.
                if (!write(reinterpret_cast<const unsigned char*>(bytes.data()) + offset, size))
                    return false;
            }
            return true;
        });
    };
    const std::uint32_t crc = crcOf(text);
    for (const std::string password : {"", "s3cret"}) {
        for (const int flags : {0x00, 0x10}) {
            const std::string archive = path("produced" + std::to_string(flags) + password + ".zip");
            {
                Zipper zipper(archive, password);
                EXPECT_TRUE(zipper.add(inPieces(text), "whole", text.size(), crc, flags)) << password << flags;
                // Announces 56,891 bytes while 56,890 arrive; the checksum is right, so the size
                // alone causes the refusal.
                EXPECT_FALSE(zipper.add(inPieces(text), "short", text.size() + 1, crc, flags)) << password << flags;
                // Flipping the lowest bit leaves the size correct, so the checksum alone causes
                // the refusal.
                EXPECT_FALSE(zipper.add(inPieces(text), "wrong crc", text.size(), crc ^ 1, flags)) << password << flags;
                // Size 0 and the checksum of no data match what was produced, so the false result
                // alone causes the refusal. The next call announces the same values but succeeds,
                // and its entry is written.
                EXPECT_FALSE(zipper.add([](const Zipper::Writer&) { return false; }, "given up", 0, crcOf(""), flags))
                    << password << flags;
                EXPECT_TRUE(zipper.add(inPieces(""), "empty", 0, crcOf(""), flags)) << password << flags;
            }
            // The first entry was written before the three refused ones and the last after them,
            // so reading both shows that a refusal damages neither earlier nor later entries.
            Unzipper unzipper(archive, password);
            EXPECT_EQ(entryText(unzipper, "whole"), text) << password << flags;
            EXPECT_EQ(entryText(unzipper, "empty"), "") << password << flags;
        }
    }
}
