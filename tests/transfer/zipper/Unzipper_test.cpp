/*
 * Writes small archives with Zipper and reads them back with Unzipper, from a file, a memory block
 * or a stream, checking both the extracted bytes and how failures are reported. Failures fall into
 * groups that must stay apart: a name that would leave the target makes the result false but the
 * walk goes on, a file that cannot be created is skipped with the result still true, and damaged
 * data ends the extraction. Log lines are captured, because some of these outcomes are checked by
 * what was logged. The later tests cut and scramble whole archives and walk entries that share a
 * name.
 */
#include "protocol/zipper/CDirEntry.h"
#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include "ZipTestSupport.h"

#include "engine/core/Log.h"

#include <sstream>
#include <unistd.h>

using namespace zipper;
using ziptest::readFile;
using ziptest::writeFile;

namespace {

struct NamedContent {
    std::string name;
    std::string content;
};

// Keeps the log lines of each test in m_log, and holds the sink that was active before so it can
// be put back.
class UnzipperTest : public ziptest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed;
        // a later log line would otherwise write into a dead object.
        engine::setLogSink(m_previousSink);
        TempDirTest::TearDown();
    }

    // The archive is finished when the local Zipper is destroyed on return, so callers can open
    // the file straight afterwards. A failed ASSERT in here leaves only this helper, not the test
    // that called it.
    void makeArchive(const std::string& file, const std::vector<NamedContent>& entries, int flags = Zipper::Better,
                     const std::string& password = "")
    {
        Zipper zipper(file, password);
        ASSERT_TRUE(zipper.isOpen());
        for (const NamedContent& entry : entries) {
            std::istringstream in(entry.content);
            ASSERT_TRUE(zipper.add(in, entry.name, flags));
        }
    }

    bool logMentions(const std::string& text) const
    {
        for (const std::string& line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> m_log;

private:
    engine::LogSink m_previousSink;
};

} // namespace

TEST_F(UnzipperTest, ExtractRecreatesNestedFilesAndDirectories)
{
    // No entry exists for "a/" or "a/c/", so extraction has to make those parents itself. The
    // trailing slash makes "empty/" a directory.
    makeArchive(path("a.zip"), {{"top.txt", "top"}, {"a/b.txt", "bee"}, {"a/c/d.txt", "dee"}, {"empty/", ""}});
    Unzipper unzipper(path("a.zip"));
    EXPECT_TRUE(unzipper.extract(path("out")));
    EXPECT_EQ(readFile(path("out/top.txt")), "top");
    EXPECT_TRUE(CDirEntry::isDir(path("out/a")));
    EXPECT_EQ(readFile(path("out/a/b.txt")), "bee");
    EXPECT_EQ(readFile(path("out/a/c/d.txt")), "dee");
    EXPECT_TRUE(CDirEntry::isDir(path("out/empty")));
}

TEST_F(UnzipperTest, ExtractOverwritesExistingFiles)
{
    makeArchive(path("a.zip"), {{"data.json", "new"}});
    // The old content is longer on purpose: without truncation the file would read "newolder and
    // much longer content".
    writeFile(path("out/data.json"), "an older and much longer content");
    Unzipper unzipper(path("a.zip"));
    EXPECT_TRUE(unzipper.extract(path("out")));
    EXPECT_EQ(readFile(path("out/data.json")), "new");
}

TEST_F(UnzipperTest, ExtractIntoTheWorkingDirectoryWhenNoneIsGiven)
{
    makeArchive(path("a.zip"), {{"here.txt", "here"}});
    const std::string previous = currentPath();
    ASSERT_EQ(::chdir(dir().c_str()), 0);
    Unzipper unzipper(path("a.zip"));
    // The result is kept and checked only after changing back, because the working directory
    // belongs to the whole process and would leak into later tests.
    const bool ok = unzipper.extract();
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFile(path("here.txt")), "here");
}

TEST_F(UnzipperTest, AlternativeNamesRedirectChosenEntries)
{
    makeArchive(path("a.zip"), {{"data.json", "d"}, {"photo.png", "p"}});
    Unzipper unzipper(path("a.zip"));
    // The key is the name in the archive, the value a path below the target directory. Missing
    // directories in it, here "renamed", are made, and entries without a mapping keep their own
    // names.
    EXPECT_TRUE(unzipper.extract(path("out"), {{"data.json", "renamed/save.json"}}));
    EXPECT_EQ(readFile(path("out/renamed/save.json")), "d");
    EXPECT_FALSE(CDirEntry::exist(path("out/data.json")));
    EXPECT_EQ(readFile(path("out/photo.png")), "p");
}

TEST_F(UnzipperTest, SingleEntriesGoToAFileAStreamOrMemory)
{
    makeArchive(path("a.zip"), {{"one.txt", "1"}, {"dir/two.txt", "22"}});
    Unzipper unzipper(path("a.zip"));
    EXPECT_TRUE(unzipper.extractEntry("dir/two.txt", path("out")));
    EXPECT_EQ(readFile(path("out/dir/two.txt")), "22");
    EXPECT_FALSE(CDirEntry::exist(path("out/one.txt")));

    std::ostringstream stream;
    EXPECT_TRUE(unzipper.extractEntryToStream("one.txt", stream));
    EXPECT_EQ(stream.str(), "1");

    // Starts with one byte so that a call which cleared the vector would show: the result must be
    // ">22", not "22".
    std::vector<unsigned char> bytes = {'>'};
    EXPECT_TRUE(unzipper.extractEntryToMemory("dir/two.txt", bytes)); // appends
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ">22");

    EXPECT_FALSE(unzipper.extractEntry("absent.txt", path("out")));
    EXPECT_FALSE(unzipper.extractEntryToMemory("ONE.TXT", bytes)); // names are case-sensitive
}

TEST_F(UnzipperTest, NamesLeavingTheDirectoryAreRefusedAndTheRestExtracted)
{
    // Backslashes and a drive letter are ordinary characters in a POSIX file name, yet they are
    // refused too, so the rule is the same for archives made on any system.
    const std::vector<std::string> hostile = {"../evil.txt", "a/../../evil.txt", "/tmp/abs-evil.txt", "..\\evil.txt",
                                              "a\\..\\..\\evil.txt", "..", "C:/evil.txt"};
    for (const std::string& name : hostile) {
        SCOPED_TRACE(name);
        // The refused entry sits between two good ones, so "after.txt" proves that the walk went
        // on past it.
        makeArchive(path("a.zip"), {{"good.txt", "good"}, {name, "evil"}, {"after.txt", "after"}});
        // Removed for each name, so that files from the previous round cannot satisfy the checks
        // below.
        ziptest::fs::remove_all(path("jail"));
        m_log.clear();
        Unzipper unzipper(path("a.zip"));
        EXPECT_FALSE(unzipper.extract(path("jail/out")));
        EXPECT_EQ(readFile(path("jail/out/good.txt")), "good");
        EXPECT_EQ(readFile(path("jail/out/after.txt")), "after");
        // From "jail/out", both "../evil.txt" and "a/../../evil.txt" would land in "jail", one
        // level up. The next check covers two levels up.
        EXPECT_FALSE(CDirEntry::exist(path("jail/evil.txt")));
        EXPECT_FALSE(CDirEntry::exist(path("evil.txt")));
        EXPECT_FALSE(CDirEntry::exist("/tmp/abs-evil.txt"));
        EXPECT_TRUE(logMentions("refusing the entry"));

        // Asking for the entry by its exact name does not get round the refusal.
        EXPECT_FALSE(unzipper.extractEntry(name, path("jail/out")));
    }
}

TEST_F(UnzipperTest, AlternativeNameCannotLeaveTheDirectoryEither)
{
    makeArchive(path("a.zip"), {{"data.json", "d"}});
    Unzipper unzipper(path("a.zip"));
    // The replacement name passes the same check as a name from the archive, although the caller
    // chose it.
    EXPECT_FALSE(unzipper.extract(path("jail/out"), {{"data.json", "../data.json"}}));
    EXPECT_FALSE(CDirEntry::exist(path("jail/data.json")));
}

TEST_F(UnzipperTest, LinksAlreadyInTheTargetAreNotFollowed)
{
    // Two kinds of link are laid out: one stands for a directory on the way to "planted.txt", the
    // other for the file "victim.txt" itself. Writing through either would change something
    // outside the target.
    ASSERT_TRUE(makedir(path("outside")));
    ASSERT_TRUE(makedir(path("out")));
    ASSERT_EQ(::symlink(path("outside").c_str(), path("out/linkdir").c_str()), 0);
    writeFile(path("outside/victim.txt"), "untouched");
    ASSERT_EQ(::symlink(path("outside/victim.txt").c_str(), path("out/victim.txt").c_str()), 0);

    makeArchive(path("a.zip"), {{"linkdir/planted.txt", "x"}, {"victim.txt", "overwritten"}, {"fine.txt", "fine"}});
    Unzipper unzipper(path("a.zip"));
    EXPECT_TRUE(unzipper.extract(path("out"))); // such entries are skipped, not fatal
    EXPECT_FALSE(CDirEntry::exist(path("outside/planted.txt")));
    EXPECT_EQ(readFile(path("outside/victim.txt")), "untouched");
    EXPECT_EQ(readFile(path("out/fine.txt")), "fine");
    EXPECT_TRUE(logMentions("cannot be created"));
}

TEST_F(UnzipperTest, EntryWhoseFileCannotBeCreatedIsSkipped)
{
    // The order matters: "clash" is written as a file first, so the directory needed by
    // "clash/inner.txt" can no longer be made. The entry after it must still arrive.
    makeArchive(path("a.zip"), {{"clash", "file"}, {"clash/inner.txt", "inner"}, {"last.txt", "last"}});
    Unzipper unzipper(path("a.zip"));
    EXPECT_TRUE(unzipper.extract(path("out")));
    EXPECT_EQ(readFile(path("out/clash")), "file");
    EXPECT_EQ(readFile(path("out/last.txt")), "last");
}

TEST_F(UnzipperTest, PasswordIsNeededExactlyForEncryptedEntries)
{
    makeArchive(path("locked.zip"), {{"secret.txt", "meow"}}, Zipper::Better, "right");
    makeArchive(path("open.zip"), {{"plain.txt", "purr"}});

    Unzipper wrong(path("locked.zip"), "wrong");
    EXPECT_FALSE(wrong.extract(path("out")));
    // Checked through a helper rather than against one text, because the zip password check
    // compares only one byte: a wrong password can pass it and fail later, with a different
    // message.
    EXPECT_TRUE(ziptest::isWrongPasswordError(wrong.error(), "secret.txt"));

    // Without a password the entry fails on opening, so the message is fixed.
    Unzipper none(path("locked.zip"));
    EXPECT_FALSE(none.extract(path("out")));
    EXPECT_EQ(none.error(), "Error -106 opening internal file 'secret.txt' in zip");

    Unzipper right(path("locked.zip"), "right");
    EXPECT_TRUE(right.extract(path("out")));
    EXPECT_EQ(readFile(path("out/secret.txt")), "meow");

    // A password given for an unencrypted archive is ignored, so a caller may pass one without
    // knowing whether it is needed.
    Unzipper ignored(path("open.zip"), "any password");
    EXPECT_TRUE(ignored.extract(path("out")));
    EXPECT_EQ(readFile(path("out/plain.txt")), "purr");
}

TEST_F(UnzipperTest, LoadingErrorsCarryTheirMessages)
{
    // The constructor does not throw on a missing file; the failure is kept in error(), the entry
    // list is empty and extraction returns false.
    Unzipper missing(path("missing.zip"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.error(), "Error loading zip file!");
    EXPECT_TRUE(missing.entries().empty());
    EXPECT_FALSE(missing.extract(path("out")));

    // Bytes and streams are both loaded through memory and share one message, which differs from
    // the one for files. Input of no bytes at all is reported the same way.
    const std::vector<unsigned char> garbage(200, 'z');
    Unzipper memory(garbage);
    EXPECT_EQ(memory.error(), "Error loading zip in memory!");
    std::istringstream stream("not a zip");
    Unzipper streamed(stream);
    EXPECT_EQ(streamed.error(), "Error loading zip in memory!");
    const std::vector<unsigned char> nothing;
    Unzipper empty(nothing);
    EXPECT_EQ(empty.error(), "Error loading zip in memory!");
}

TEST_F(UnzipperTest, DamagedEntryDataFailsWithTheClosingError)
{
    const std::string text = ziptest::compressibleText(200);
    // Four rounds: stored and deflated, each with and without encryption, since damage is noticed
    // in a different place for each.
    for (const int flags : {Zipper::Store, Zipper::Better}) {
        for (const std::string password : {"", "pw"}) {
            SCOPED_TRACE("flags " + std::to_string(flags) + " password '" + password + "'");
            makeArchive(path("a.zip"), {{"data.txt", text}, {"later.txt", "later"}}, flags, password);
            std::vector<unsigned char> bytes = ziptest::readBytes(path("a.zip"));
            // The first entry's data starts after its 30-byte local header, its name and extra field;
            // the encryption header, if any, comes first and is left alone.
            const std::size_t dataStart = 30 + 8 + (bytes[28] | (bytes[29] << 8)) + (password.empty() ? 0 : 12);
            // Eight bytes are flipped 40 bytes into the data, clear of headers and the central
            // directory, so the archive still opens. Without an extra field the data starts at 38
            // and bytes 78 to 85 change; with a password it starts at 50 and bytes 90 to 97
            // change.
            for (std::size_t i = dataStart + 40; i < dataStart + 48; ++i) {
                bytes[i] ^= 0x5a;
            }
            ziptest::writeBytes(path("damaged.zip"), bytes);

            Unzipper unzipper(path("damaged.zip"), password);
            ASSERT_TRUE(unzipper.isOpen());
            EXPECT_FALSE(unzipper.extract(path("out")));
            const std::string& error = unzipper.error();
            EXPECT_EQ(error.rfind("Error -", 0), 0u) << error;
            // The wording is matched exactly: "openinginternal" marks an entry that opened but
            // failed while being read or closed, while "opening internal" is the message of one
            // that could not be opened.
            EXPECT_NE(error.find(" openinginternal file 'data.txt' in zip"), std::string::npos) << error;
            // Stored data has no compressed structure to break, so only the checksum can notice
            // the change and the code is fixed. Deflated data may fail earlier, so its code is
            // left open.
            if (flags == Zipper::Store) {
                EXPECT_EQ(error, "Error -105 openinginternal file 'data.txt' in zip");
            }
            EXPECT_FALSE(CDirEntry::exist(path("out/later.txt"))); // the error ended the extraction
        }
    }
}

TEST_F(UnzipperTest, TruncatedOrScrambledArchivesNeverCrash)
{
    // The noise hardly compresses, so the archive has a long stretch of data for the cuts and
    // flips to land in. The second archive does the same for encrypted data.
    const std::vector<NamedContent> plain = {{"a.txt", ziptest::compressibleText(50)},
                                             {"dir/b.bin", ziptest::noiseBytes(3000)}};
    const std::vector<NamedContent> locked = {{"c.txt", ziptest::compressibleText(50)}};
    makeArchive(path("a.zip"), plain, Zipper::Better);
    makeArchive(path("p.zip"), locked, Zipper::Faster, "pw");
    for (const auto& [file, contents] : {std::pair {"a.zip", plain}, std::pair {"p.zip", locked}}) {
        const std::vector<unsigned char> original = ziptest::readBytes(path(file));

        // Cut anywhere, an archive fails to load or to extract, or (when only the trailing comment
        // length was lost) extracts every entry intact: never a false success.
        for (std::size_t keep = 0; keep < original.size(); keep += 5) {
            SCOPED_TRACE(std::string(file) + " cut to " + std::to_string(keep) + " bytes");
            const std::vector<unsigned char> truncated(original.begin(), original.begin() + static_cast<long>(keep));
            ziptest::writeBytes(path("cut.zip"), truncated);
            // The same cut is opened from memory and from a file, as the two load by different
            // routes. The plain archive gets the password too, which it ignores.
            Unzipper fromMemory(truncated, "pw");
            Unzipper fromFile(path("cut.zip"), "pw");
            for (Unzipper* cut : {&fromMemory, &fromFile}) {
                if (!cut->isOpen()) {
                    // The address tells which of the two readers this is, and so which message to
                    // expect.
                    EXPECT_EQ(cut->error(), cut == &fromFile ? "Error loading zip file!" : "Error loading zip in memory!");
                    continue;
                }
                // Cleared first, so that files from an earlier cut cannot pass for this one's.
                ziptest::fs::remove_all(path("cut"));
                // A false result is accepted at any length. Only a true one carries a duty: every
                // entry must then be complete.
                if (cut->extract(path("cut"))) {
                    for (const NamedContent& entry : contents) {
                        EXPECT_EQ(readFile(path("cut/" + entry.name)), entry.content);
                    }
                }
            }
        }

        // One scrambled byte at a time, in steps across headers, data and the central directory.
        for (std::size_t at = 0; at < original.size(); at += 7) {
            std::vector<unsigned char> bytes = original;
            bytes[at] ^= 0xff;
            Unzipper unzipper(bytes, "pw");
            // Nothing is expected of the results, since a flipped byte may or may not matter; the
            // point is that every call returns. Names come from the damaged listing itself, so
            // altered names are looked up as well.
            for (const ZipEntry& entry : unzipper.entries()) {
                std::vector<unsigned char> out;
                (void)unzipper.extractEntryToMemory(entry.name, out);
            }
            (void)unzipper.extract(path("scrambled"));
        }
    }
}

TEST_F(UnzipperTest, EntriesAreListedInArchiveOrderWithSizes)
{
    const std::string big = ziptest::compressibleText(100);
    // The names are deliberately out of alphabetical order, so a sorted listing would fail.
    makeArchive(path("a.zip"), {{"z.txt", "zz"}, {"a/b.txt", big}, {"m.txt", ""}}, Zipper::Better);
    Unzipper unzipper(path("a.zip"));
    const std::vector<ZipEntry> entries = unzipper.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "z.txt");
    EXPECT_EQ(entries[1].name, "a/b.txt");
    EXPECT_EQ(entries[2].name, "m.txt");
    EXPECT_EQ(entries[1].uncompressedSize, big.size());
    EXPECT_LT(entries[1].compressedSize, big.size());
    EXPECT_TRUE(entries[0].valid());
    // A default entry is the "not found" value, which valid() tells from a real one, even an empty
    // one.
    EXPECT_FALSE(ZipEntry().valid());
}

// Two entries of one name are two entries: the walk meets each once, in order, with its own bytes,
// where a look-up by name finds the first one twice.
TEST_F(UnzipperTest, TheWalkMeetsEveryEntryOnceEvenUnderOneName)
{
    std::vector<unsigned char> bytes;
    {
        // The inner scope destroys the Zipper, which completes the archive in the vector. The
        // readers below point into that vector, so it must not change while they are in use.
        Zipper zipper(bytes, "pw");
        for (const char* content : {"first", "second", "third"}) {
            std::istringstream in(content);
            ASSERT_TRUE(zipper.add(in, "same"));
        }
        std::istringstream other("other");
        ASSERT_TRUE(zipper.add(other, "other"));
    }
    // Read where they lie, without a copy.
    Unzipper unzipper(bytes.data(), bytes.size(), "pw");
    std::vector<std::string> seen;
    EXPECT_TRUE(unzipper.visitEntries([&](const ZipEntry& entry, std::uint32_t, const Unzipper::EntryReader& read) {
        std::string content;
        // The content may come in several pieces, each with its length and no terminator, so the
        // sink appends. Returning true asks for more.
        EXPECT_TRUE(read([&](const unsigned char* data, std::size_t size) {
            content.append(reinterpret_cast<const char*>(data), size);
            return true;
        }));
        seen.push_back(entry.name + "=" + content);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::string> {"same=first", "same=second", "same=third", "other=other"}));

    // A visitor that stops ends the walk with false; unread entries are simply passed by.
    int visits = 0;
    // The first visit gives 1 < 2 and goes on, the second gives 2 < 2 and stops, so two of the
    // four entries are visited.
    EXPECT_FALSE(unzipper.visitEntries([&](const ZipEntry&, std::uint32_t, const Unzipper::EntryReader&) {
        return ++visits < 2;
    }));
    EXPECT_EQ(visits, 2);

    // A wrong password fails the reading, not the walk's listing.
    Unzipper wrong(bytes.data(), bytes.size(), "nope");
    // The visitor passes the reader's result on, so the failed read is what ends this walk.
    EXPECT_FALSE(wrong.visitEntries([](const ZipEntry&, std::uint32_t, const Unzipper::EntryReader& read) {
        return read([](const unsigned char*, std::size_t) { return true; });
    }));
}
