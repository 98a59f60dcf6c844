/*
 * Files are downloaded from a server on the local machine that can answer properly, redirect, send
 * chunks, break off or stall. A test starts a download and then pumps the director, on whose steps
 * the callbacks arrive, until a success or an error has been counted. It then compares the
 * recorded callbacks and the contents of a temporary directory of its own. Throughout, the target
 * file appears when the download has succeeded and not before, and a download that fails or is
 * cancelled leaves nothing behind.
 */
#include "LoopbackServer.h"

#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using nettest::pumpUntil;
namespace fs = std::filesystem;

namespace {

// One progress report as the callback received it.
struct Progress {
    std::int64_t total;
    std::int64_t downloaded;
};

std::string fileBody(std::size_t size)
{
    std::string body(size, '\0');
    // The multiple of 7 alone would repeat every 256 bytes. The second term shifts it: byte 0 is
    // 0, but byte 256 is 1792 + 1 = 1793, which leaves 1. A piece stored twice or in the wrong
    // place therefore shows in the comparison.
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return body;
}

std::string readFile(const fs::path& path)
{
    // Binary, so that no byte is translated. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Owns the server, the directory and the downloader, and counts what the callbacks report. The
// callbacks refer to the fixture, so the network thread has to be stopped while its members are
// still alive, which `TearDown` does.
class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        std::string pattern = (fs::temp_directory_path() / "nyamori-download-XXXXXX").string();
        // Replaces the X's in place, so the string has to be writable, and holds the real
        // directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;

        server.server().Get("/uploads/ab/cd.zip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(payload, "application/zip");
        });
        server.server().Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/uploads/ab/cd.zip");
        });
        // No Content-Length: the size is unknown until the end.
        server.server().Get("/chunked", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/zip", [this](std::size_t offset, httplib::DataSink& sink) {
                // 16 KB at a time, with the rest in the last piece: 307205 bytes make 18 full
                // pieces and one of 12293.
                std::size_t piece = std::min<std::size_t>(16 * 1024, payload.size() - offset);
                sink.write(payload.data() + offset, piece);
                // With no length announced, this call is what tells the client that the body is
                // complete.
                if (offset + piece == payload.size())
                    sink.done();
                return true;
            });
        });
        // Promises 100000 bytes, sends 1000 and drops the connection.
        server.server().Get("/cut", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(100000, "application/zip",
                                          [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              // The second call finds 1000 bytes sent and gives
                                              // up, which leaves the client 99000 short of the
                                              // promised length.
                                              if (offset > 0)
                                                  return false;
                                              std::string part(1000, 'p');
                                              sink.write(part.data(), part.size());
                                              return true;
                                          });
        });
        // Sends a first part, then stalls until the test releases it.
        server.server().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(100000, "application/zip",
                                          [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              if (offset > 0) {
                                                  // Keeps the download open in a known state: 1000
                                                  // bytes have gone out and no more will follow.
                                                  server.holdUntilReleased();
                                                  return false;
                                              }
                                              std::string part(1000, 's');
                                              sink.write(part.data(), part.size());
                                              return true;
                                          });
        });
        server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            // The error comes with a body, which must not end up in the target file.
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        ASSERT_TRUE(server.start());
    }

    void TearDown() override
    {
        // Lets a stalled handler return before the client and the directory are taken down.
        server.release();
        HttpClient::getInstance().shutdown(); // stops the network thread the downloads share
        Director::getInstance().reset();
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        fs::remove_all(directory, ignored);
    }

    // Creates the downloader and records what its callbacks report.
    void makeDownloader(Downloader::Options options = {})
    {
        downloader = std::make_unique<Downloader>(options);
        downloader->setProgressCallback([this](std::int64_t total, std::int64_t downloaded, const std::string& url,
                                               const std::string& id) {
            progress.push_back({total, downloaded});
            EXPECT_FALSE(url.empty());
            // Every download started through this downloader must therefore carry this id.
            EXPECT_EQ(id, "custom-7");
        });
        downloader->setSuccessCallback([this](const std::string& url, const std::string& path, const std::string& id) {
            ++successes;
            successUrl = url;
            successPath = path;
            successId = id;
        });
        downloader->setErrorCallback([this](const DownloadError& error) {
            ++errors;
            lastError = error;
        });
    }

    // The order of directory entries is unspecified, so the tests compare the result with lists of
    // at most one name.
    std::vector<std::string> filesInDirectory() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // True from the first result on. It does not wait for a second download.
    bool finished() const { return successes + errors > 0; }

    nettest::LoopbackServer server;
    fs::path directory;
    // Not a multiple of the 16 KB pieces, so a short last piece is covered too.
    std::string payload = fileBody(300 * 1024 + 5);
    // Declared after the server, and so destroyed before it.
    std::unique_ptr<Downloader> downloader;
    std::vector<Progress> progress;
    int successes = 0;
    int errors = 0;
    std::string successUrl;
    std::string successPath;
    std::string successId;
    DownloadError lastError;
};

// Runs the same checks for each way the server can deliver the file, given as a path.
class DownloaderSources : public DownloaderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DownloaderSources, StoresTheWholeFileAndReportsProgress)
{
    makeDownloader();
    std::string target = (directory / "restore.zip").string();
    std::string url = server.url(GetParam());
    downloader->download(url, target, "custom-7");
    // The call returns with the download still under way, and its result cannot be reported before
    // the director is pumped.
    EXPECT_EQ(downloader->getActiveCount(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));

    ASSERT_EQ(successes, 1) << lastError.message;
    // The address that was asked for, even when the server redirected to another one.
    EXPECT_EQ(successUrl, url);
    EXPECT_EQ(successPath, target);
    EXPECT_EQ(successId, "custom-7");
    EXPECT_EQ(downloader->getActiveCount(), 0u);
    // Compared as a plain truth value, since a failed string comparison would print both 300 KB
    // bodies.
    EXPECT_TRUE(readFile(target) == payload) << "stored file differs";
    // No partial file is left next to the finished one.
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"restore.zip"});

    ASSERT_FALSE(progress.empty());
    // Each report is compared with the one before it, as the count may stand still but never fall.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].downloaded, progress[i - 1].downloaded);
    auto size = static_cast<std::int64_t>(payload.size());
    // Holds for the chunked source as well, where the size is not known until the end.
    EXPECT_EQ(progress.back().total, size);
    EXPECT_EQ(progress.back().downloaded, size);
}

INSTANTIATE_TEST_SUITE_P(Sources, DownloaderSources, ::testing::Values("/uploads/ab/cd.zip", "/redirect", "/chunked"),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores. The leading
                             // slash is skipped and the rest replaced: "/uploads/ab/cd.zip"
                             // becomes "uploads_ab_cd_zip".
                             std::string name = info.param + 1;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// One way for a download to fail, together with the error it should report.
struct FailureCase {
    const char* name;
    std::string path;       // on the loopback server, or a whole URL when it has a scheme
    std::string targetName; // inside the test directory; "" for an empty storage path
    std::uint64_t maxBytes;
    std::string message;    // a part of the expected message
    // The HTTP status if a response arrived, otherwise -1.
    long responseCode;
};

// Found by GoogleTest through the namespace of the type, it prints the case's name instead of its
// raw bytes.
void PrintTo(const FailureCase& param, std::ostream* out)
{
    *out << param.name;
}

class DownloaderFailures : public DownloaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloaderFailures, ReportsTheErrorAndLeavesNoFile)
{
    const FailureCase& param = GetParam();
    Downloader::Options options;
    options.maxBytes = param.maxBytes;
    makeDownloader(options);
    nettest::RefusingPort refusing;
    // A path with a scheme is taken as it stands, "REFUSED" becomes an address on the refusing
    // port, which is known only at run time, and the others go to the server.
    std::string url = param.path.find("://") != std::string::npos ? param.path
                      : param.path == "REFUSED"                    ? refusing.url("/x.zip")
                                                                   : server.url(param.path);
    // An empty name has to stay an empty path. Joined to the directory, it would name the
    // directory itself.
    std::string target = param.targetName.empty() ? "" : (directory / param.targetName).string();
    downloader->download(url, target, "custom-7");
    EXPECT_EQ(errors, 0) << "errors wait for a director step";
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));

    EXPECT_EQ(successes, 0);
    ASSERT_EQ(errors, 1);
    EXPECT_NE(lastError.message.find(param.message), std::string::npos) << lastError.message;
    EXPECT_EQ(lastError.customId, "custom-7");
    EXPECT_EQ(lastError.url, url);
    EXPECT_EQ(lastError.responseCode, param.responseCode);
    // The message is put together only when the check fails, and then there is a first name to
    // print.
    EXPECT_TRUE(filesInDirectory().empty()) << filesInDirectory().front();
}

// A cap of 1 << 20 bytes is above the 307205 of the file and so stays out of the way, while 4096
// is below it. The two cases over the cap report 200, because the status had arrived before the
// size was exceeded. "onnect" matches the word with a capital or a small first letter.
INSTANTIATE_TEST_SUITE_P(
    Failures, DownloaderFailures,
    ::testing::Values(FailureCase{"not_found", "/missing", "restore.zip", 1u << 20, "HTTP status 404", 404},
                      FailureCase{"refused", "REFUSED", "restore.zip", 1u << 20, "onnect", -1},
                      FailureCase{"cut_off", "/cut", "restore.zip", 1u << 20, "", 200},
                      FailureCase{"over_the_cap", "/uploads/ab/cd.zip", "restore.zip", 4096, "larger than 4096", 200},
                      FailureCase{"chunked_over_the_cap", "/chunked", "restore.zip", 4096, "larger than 4096", 200},
                      FailureCase{"file_scheme", "file:///etc/hostname", "restore.zip", 1u << 20, "scheme", -1},
                      FailureCase{"empty_path", "/uploads/ab/cd.zip", "", 1u << 20, "storage path", -1},
                      FailureCase{"missing_directory", "/uploads/ab/cd.zip", "no/such/dir.zip", 1u << 20,
                                  "storage path", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloaderTest, FailedDownloadKeepsTheFileAlreadyThere)
{
    makeDownloader();
    fs::path target = directory / "restore.zip";
    // The temporary stream closes at the end of the statement, so the old file is complete before
    // the download starts.
    std::ofstream(target, std::ios::binary) << "old archive";
    downloader->download(server.url("/cut"), target.string(), "custom-7");
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
    EXPECT_EQ(errors, 1);
    // The 1000 bytes that did arrive went to another file, and the target was left alone.
    EXPECT_EQ(readFile(target), "old archive");
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"restore.zip"});
}

TEST_F(DownloaderTest, DestroyedMidDownloadCallsNothingAndRemovesThePartialFile)
{
    makeDownloader();
    downloader->download(server.url("/stall"), (directory / "restore.zip").string(), "custom-7");
    // Waits for the first bytes, so that there is a partial file to be removed.
    ASSERT_TRUE(pumpUntil([&] { return !progress.empty() && progress.back().downloaded > 0; }));
    ASSERT_EQ(filesInDirectory().size(), 1u) << "the partial file lives beside the target";
    EXPECT_NE(filesInDirectory().front(), "restore.zip");

    downloader.reset();
    // The file need not be gone when the destructor returns, so the test pumps until it is. The
    // server is still stalling, which shows that the removal does not wait for it.
    ASSERT_TRUE(pumpUntil([&] { return filesInDirectory().empty(); }));
    server.release();
    // Ten frames in which a late callback would show itself.
    for (int i = 0; i < 10; ++i)
        Director::getInstance().step(1.0f / 60.0f);
    EXPECT_EQ(successes + errors, 0);
}

TEST_F(DownloaderTest, CancelAllStopsDownloadsAndLaterOnesWork)
{
    makeDownloader();
    downloader->download(server.url("/stall"), (directory / "stalled.zip").string(), "custom-7");
    ASSERT_TRUE(pumpUntil([&] { return !progress.empty(); }));
    downloader->cancelAll();
    // Cancelled downloads leave the count at once, even though their partial file may take longer
    // to go.
    EXPECT_EQ(downloader->getActiveCount(), 0u);
    downloader->download(server.url("/uploads/ab/cd.zip"), (directory / "restore.zip").string(), "custom-7");
    // Waits for two things: the second download's result, and the removal of the stalled one's
    // partial file.
    ASSERT_TRUE(pumpUntil([&] { return finished() && filesInDirectory().size() == 1; }));
    EXPECT_EQ(successes, 1);
    // A cancelled download reports no error.
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"restore.zip"});
}

TEST_F(DownloaderTest, SuccessCallbackMayDestroyTheDownloader)
{
    makeDownloader();
    downloader->setSuccessCallback([this](const std::string&, const std::string&, const std::string&) {
        // Counted first, because the callback may be destroyed along with the downloader that
        // holds it.
        ++successes;
        downloader.reset();
    });
    downloader->download(server.url("/uploads/ab/cd.zip"), (directory / "a.zip").string(), "custom-7");
    downloader->download(server.url("/uploads/ab/cd.zip"), (directory / "b.zip").string(), "custom-7");
    ASSERT_TRUE(pumpUntil([&] { return successes > 0; }));
    // Half a second of frames, in which the second download would have time to report.
    for (int i = 0; i < 30; ++i)
        Director::getInstance().step(1.0f / 60.0f);
    EXPECT_EQ(successes, 1) << "the second download went with its downloader";
}

} // namespace
