// Archives must open with the ordinary tools (unzip, Python's zipfile) and archives those tools
// write must open here, with and without a password. Skipped where a tool is not installed.
#include "protocol/zipper/CDirEntry.h"
#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include "ZipTestSupport.h"

#include "engine/core/Log.h"

#include <map>
#include <sstream>

using namespace zipper;
using ziptest::quote;
using ziptest::readFile;
using ziptest::runCommand;
using ziptest::runPython;
using ziptest::writeFile;

namespace {

// Holds one set of contents that is written by our side or by an outside tool and compared after
// the other side has read it. Log lines are dropped here, as these tests judge only results and
// files.
class ZipInteropTest : public ziptest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_previousSink = engine::setLogSink([](const std::string&) {});
        // Three entries share one text so that only the compression setting tells them apart; the
        // others cover data that does not compress, an empty file and nested directories. The map
        // sorts by name, so entries are written in that order and not in the order listed here.
        m_contents = {
            {"stored.txt", ziptest::compressibleText(300)},
            {"fast.txt", ziptest::compressibleText(300)},
            {"best.txt", ziptest::compressibleText(300)},
            {"noise.bin", ziptest::noiseBytes(50000)},
            {"empty.txt", ""},
            {"sub/dir/nested.txt", "nested"},
        };
    }
    void TearDown() override
    {
        engine::setLogSink(m_previousSink);
        TempDirTest::TearDown();
    }

    // Ties the setting to the entry name, so the Python test can tell from a name which method and
    // level bits to expect. Names not mentioned here use Better.
    int flagsFor(const std::string& name) const
    {
        if (name == "stored.txt") {
            return Zipper::Store;
        }
        return name == "fast.txt" ? Zipper::Faster : Zipper::Better;
    }

    // Writes m_contents in map order; the archive is complete once the local Zipper is destroyed
    // on return. The additional "zip64.txt" goes only into the archive without a password and is
    // not part of m_contents, so a test that cares about it has to check it separately.
    void writeOurArchive(const std::string& file, const std::string& password)
    {
        Zipper zipper(file, password);
        ASSERT_TRUE(zipper.isOpen()) << zipper.error();
        for (const auto& [name, content] : m_contents) {
            std::istringstream in(content);
            ASSERT_TRUE(zipper.add(in, name, flagsFor(name)));
        }
        if (password.empty()) {
            // A stream of unknown size is written as zip64.
            ziptest::PipeBuffer pipe(m_contents.at("best.txt"));
            std::istream unsized(&pipe);
            ASSERT_TRUE(zipper.add(unsized, "zip64.txt", Zipper::Better));
        }
    }

    // Compares only the expected names. Additional files in the directory, such as "zip64.txt", go
    // unnoticed.
    void expectExtracted(const std::string& directory) const
    {
        for (const auto& [name, content] : m_contents) {
            EXPECT_EQ(readFile(directory + "/" + name), content) << name;
        }
    }

    std::map<std::string, std::string> m_contents;

private:
    engine::LogSink m_previousSink;
};

// Takes the archive, the target directory and the password, which may be empty but must be
// present. testzip() reads each entry and checks its checksum before anything is extracted. The
// lines printed at the end have the form "name method flags", with the flags cut to their lowest
// three bits, and the test searches the output for exactly that form.
constexpr const char* kPythonExtract = R"(
import sys, zipfile
archive, target, password = sys.argv[1], sys.argv[2], sys.argv[3]
with zipfile.ZipFile(archive) as z:
    if password:
        z.setpassword(password.encode())
    bad = z.testzip()
    if bad is not None:
        print('bad entry', bad)
        sys.exit(1)
    z.extractall(target)
    for info in z.infolist():
        print(info.filename, info.compress_type, info.flag_bits & 0x7)
)";

// Writes five archives into the directory given, one for each feature the reader has to cope with.
// force_zip64 produces the large-file form although the content is small. The wrapper class has no
// seek or tell, so zipfile cannot go back to fill in sizes. For the link, the upper 16 bits of
// external_attr hold the Unix mode, where 0o120000 means symbolic link, and the entry's content is
// the link's target.
constexpr const char* kPythonWrite = R"(
import sys, zipfile
target = sys.argv[1]
with zipfile.ZipFile(target + '/stored.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('a.txt', 'stored text ' * 100)
    z.writestr('dir/b.txt', 'inner')
with zipfile.ZipFile(target + '/deflated.zip', 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr('a.txt', 'deflated text ' * 100)
    z.writestr('dir/', '')
    z.writestr('dir/b.txt', 'inner')
with zipfile.ZipFile(target + '/zip64.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    with z.open('a.txt', 'w', force_zip64=True) as f:
        f.write(b'zip64 text ' * 100)
# Written to a pipe, entries carry a trailing data descriptor.
with open(target + '/streamed.zip', 'wb') as out:
    class Unseekable:
        def write(self, b): return out.write(b)
        def flush(self): out.flush()
    with zipfile.ZipFile(Unseekable(), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('a.txt', 'streamed text ' * 100)
with zipfile.ZipFile(target + '/symlink.zip', 'w') as z:
    z.writestr('fine.txt', 'fine')
    link = zipfile.ZipInfo('link')
    link.create_system = 3
    link.external_attr = 0o120777 << 16
    z.writestr(link, '/etc/passwd')
)";

} // namespace

TEST_F(ZipInteropTest, UnzipAcceptsOurArchives)
{
    if (!ziptest::haveCommand("unzip")) {
        GTEST_SKIP() << "unzip is not installed";
    }
    // The space and the quote in the second password also test the quoting on the command line.
    for (const std::string password : {"", "pa ss'word"}) {
        SCOPED_TRACE("password '" + password + "'");
        const std::string archive = path(password.empty() ? "plain.zip" : "locked.zip");
        writeOurArchive(archive, password);
        const std::string pass = password.empty() ? "" : " -P " + quote(password);

        const auto tested = runCommand("unzip -t" + pass + " " + quote(archive));
        EXPECT_EQ(tested.status, 0) << tested.output;
        EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;

        // No password is passed: zip encryption covers the contents, not the names.
        const auto listed = runCommand("unzip -l " + quote(archive));
        EXPECT_EQ(listed.status, 0) << listed.output;
        for (const auto& [name, content] : m_contents) {
            EXPECT_NE(listed.output.find(name), std::string::npos) << name;
        }

        const std::string out = path(password.empty() ? "plain-out" : "locked-out");
        // With -o unzip overwrites without asking; a question would leave the test waiting for an
        // answer.
        const auto extracted = runCommand("unzip -q -o" + pass + " " + quote(archive) + " -d " + quote(out));
        EXPECT_EQ(extracted.status, 0) << extracted.output;
        expectExtracted(out);
        if (password.empty()) {
            EXPECT_EQ(readFile(out + "/zip64.txt"), m_contents.at("best.txt"));
        } else {
            // A reader must also be able to tell a wrong password, not just accept the right one.
            const auto wrong = runCommand("unzip -t -P wrong " + quote(archive));
            EXPECT_NE(wrong.status, 0) << wrong.output;
        }
    }
}

TEST_F(ZipInteropTest, PythonZipfileReadsOurArchivesWithTheChosenCompression)
{
    if (!ziptest::haveCommand("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    for (const std::string password : {"", "secret"}) {
        SCOPED_TRACE("password '" + password + "'");
        const std::string archive = path(password.empty() ? "plain.zip" : "locked.zip");
        writeOurArchive(archive, password);
        const std::string out = path(password.empty() ? "plain-out" : "locked-out");
        // An empty password is still passed as a quoted empty argument; without it the script
        // would fail on reading sys.argv[3].
        const auto result = runPython(dir(), kPythonExtract, quote(archive) + " " + quote(out) + " " + quote(password));
        ASSERT_EQ(result.status, 0) << result.output;
        expectExtracted(out);
        // Method 0 is stored, 8 deflated; flag bit 0 is encryption, bits 1-2 the deflate level.
        const auto expectLine = [&](const std::string& name, int method, int flags) {
            // Encryption sets bit 0 on top of the level bits. "fast.txt" is expected as "fast.txt
            // 8 6" without a password and as "fast.txt 8 7" with one; "best.txt" goes from 2 to 3
            // and "stored.txt" from 0 to 1.
            const int bits = flags | (password.empty() ? 0 : 1);
            const std::string line = name + " " + std::to_string(method) + " " + std::to_string(bits) + "\n";
            EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
        };
        expectLine("stored.txt", 0, 0);
        expectLine("fast.txt", 8, 6);
        expectLine("best.txt", 8, 2);
    }
}

TEST_F(ZipInteropTest, WeReadPythonArchives)
{
    if (!ziptest::haveCommand("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const auto written = runPython(dir(), kPythonWrite, quote(dir()));
    ASSERT_EQ(written.status, 0) << written.output;

    // The text of "a.txt" in each archive, built to match the repetitions in the Python script; a
    // change there has to be made here too. The symlink archive is left out because it is expected
    // to fail.
    const std::map<std::string, std::string> expected = {
        {"stored.zip", [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "stored text ";
             return s;
         }()},
        {"deflated.zip", [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "deflated text ";
             return s;
         }()},
        {"zip64.zip", [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "zip64 text ";
             return s;
         }()},
        {"streamed.zip", [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "streamed text ";
             return s;
         }()},
    };
    for (const auto& [file, text] : expected) {
        SCOPED_TRACE(file);
        Unzipper unzipper(path(file));
        ASSERT_TRUE(unzipper.isOpen()) << unzipper.error();
        const std::string out = path("out-" + file);
        EXPECT_TRUE(unzipper.extract(out)) << unzipper.error();
        EXPECT_EQ(readFile(out + "/a.txt"), text);
        // Only these two archives contain the nested entry.
        if (file == "stored.zip" || file == "deflated.zip") {
            EXPECT_EQ(readFile(out + "/dir/b.txt"), "inner");
        }
    }

    // A link entry is refused like a name that leaves the target: the result is false, nothing is
    // created for it, and the ordinary file beside it is still extracted.
    Unzipper links(path("symlink.zip"));
    EXPECT_FALSE(links.extract(path("links")));
    EXPECT_EQ(readFile(path("links/fine.txt")), "fine");
    EXPECT_FALSE(CDirEntry::exist(path("links/link")));
}

TEST_F(ZipInteropTest, WeReadEncryptedArchivesOfTheZipCommand)
{
    if (!ziptest::haveCommand("zip")) {
        GTEST_SKIP() << "zip is not installed";
    }
    // The contents go to disk first, since the zip command reads files. The archives are written
    // outside this directory, so zip does not find its own output while collecting.
    const std::string source = path("src");
    for (const auto& [name, content] : m_contents) {
        writeFile(source + "/" + name, content);
    }
    struct Case {
        const char* archive;
        const char* command; // run inside the source directory
    };
    const Case cases[] = {
        {"deflated.zip", "zip -q -r -P pw %s ."},
        {"stored.zip", "zip -q -r -0 -P pw %s ."},
        // Streamed to a pipe: data descriptors, and the password check byte comes from the time.
        {"streamed.zip", "zip -q -r -P pw - . > %s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string archive = path(c.archive);
        std::string command = c.command;
        // The path is put in already quoted, replacing the two characters of "%s". Each command
        // must therefore contain that mark, or find() gives npos and replace() throws.
        command.replace(command.find("%s"), 2, quote(archive));
        // Running inside the source directory keeps the entry names relative, as
        // "sub/dir/nested.txt", which is what expectExtracted looks for.
        const auto made = runCommand("cd " + quote(source) + " && " + command);
        ASSERT_EQ(made.status, 0) << made.output;

        Unzipper unzipper(archive, "pw");
        const std::string out = path(std::string("out-") + c.archive);
        EXPECT_TRUE(unzipper.extract(out)) << unzipper.error();
        expectExtracted(out);

        Unzipper wrong(archive, "wrong");
        EXPECT_FALSE(wrong.extract(path("wrong")));
        // One wrong password in 256 passes the check byte; the damaged stream then fails later,
        // under the other wording of the same error.
        const std::string& error = wrong.error();
        EXPECT_TRUE(error.find("opening internal file") != std::string::npos ||
                    error.find("openinginternal file") != std::string::npos)
            << error;
    }
}
