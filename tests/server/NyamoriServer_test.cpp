/*
 * Runs the server's transfer and news addresses the way a game device would use them, over HTTP on
 * loopback. The transfer tests follow one upload from its id and key through look-up and download
 * to the delete that finishes or cancels it, moving the fixture's clock to reach expiry. The news
 * tests edit or remove files in the data directory between requests and compare the decrypted
 * answers. Raw sockets serve where a client library would add headers of its own. The last tests
 * hand request bytes to answerRequest() and compare the answer bytes, with no socket involved.
 */
#include "ServerTestSupport.h"

#include "SampleDates.h"
#include "TransferStore.h"

#include "app/NewsFile.h"

#include "protocol/zipper/Unzipper.h"

#include <engine/core/Log.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <ctime>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {
namespace {

// A missing result gives a null value and a body that is not JSON gives a discarded one; neither
// throws here. On both, contains() and count() find nothing, while value() throws and so fails the
// test.
nlohmann::json parse(const httplib::Result& result)
{
    if (!result)
        return nlohmann::json();
    return nlohmann::json::parse(result->body, nullptr, false);
}

// One request written byte for byte on a fresh connection, so that nothing adds headers of its own
// (httplib's client would add a Content-Type). The answer's status and body; status 0 when the
// exchange failed.
struct RawAnswer {
    int status = 0;
    std::string body;
};

// Sends the bytes as they are and then reads until the server closes. A request should therefore
// ask for the connection to be closed, or the read lasts until the server gives up waiting.
RawAnswer rawExchange(int port, const std::string& out)
{
    RawAnswer answer;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return answer;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // When connecting fails, both loops are skipped, the socket is still closed and the answer
    // keeps status 0.
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // A server that refuses a body may answer and close before all of it is sent; the answer
    // is read all the same.
    for (std::size_t done = 0; connected && done < out.size();) {
        // One call may take only part of the bytes, so the loop continues from where it stopped.
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would end the whole
        // test program with SIGPIPE.
        const ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    std::string in;
    char buffer[4096];
    for (ssize_t n; connected && (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        in.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const std::size_t split = in.find("\r\n\r\n");
    if (in.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos)
        return answer;
    // The version and its space take nine characters, so "HTTP/1.1 413 " is read from its tenth
    // and gives 413.
    answer.status = std::atoi(in.c_str() + 9);
    // The body is kept as sent; chunked transfer coding is not undone here.
    answer.body = in.substr(split + 4);
    return answer;
}

RawAnswer rawRequest(int port, const std::string& head, const std::string& body)
{
    // The head must end with a line break but not with the blank line, because two more headers
    // and the blank line are added here.
    return rawExchange(port, head + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

class TransferFlowTest : public ServerTest {
protected:
    struct Upload {
        std::string id;
        std::string key;
    };

    // A failed upload is recorded and gives an empty id and key. EXPECT is used since ASSERT only
    // works in functions that return nothing.
    Upload upload(const std::string& archive = saveArchive())
    {
        const auto result = m_client->Post("/app-dm/backups/", tokenHeaders(), archive, "application/json; charset=utf-8;");
        EXPECT_TRUE(result);
        if (!result)
            return {};
        EXPECT_EQ(result->status, 200);
        const nlohmann::json answer = parse(result);
        EXPECT_EQ(answer.value("error_code", -1), 0);
        return {answer.value("id", ""), answer.value("key", "")};
    }

    // Status 200 is required even for unknown or expired codes: with a valid token the outcome
    // lies in error_code, not in the HTTP status.
    nlohmann::json lookUp(const std::string& id)
    {
        const auto result = m_client->Get(("/app-dm/backups/" + id).c_str(), tokenHeaders());
        EXPECT_TRUE(result);
        if (result) {
            EXPECT_EQ(result->status, 200);
        }
        return parse(result);
    }

    // Serves for the target's finish and for the source's cancel, which are the same request.
    // Which one it was shows in the error code returned.
    int remove(const std::string& id)
    {
        const auto result = m_client->Delete(("/app-dm/backups/" + id).c_str(), tokenHeaders());
        EXPECT_TRUE(result);
        if (result) {
            EXPECT_EQ(result->status, 200);
        }
        return parse(result).value("error_code", -1);
    }

    // Hands back the whole result, as some callers expect a 404 here and others need the body.
    httplib::Result download(const std::string& path)
    {
        // The game's downloader adds no headers at all.
        return m_client->Get(("/app-dm/uploads/" + path + ".zip").c_str());
    }
};

// Walks through a complete take-over. The first delete comes after a download and succeeds as the
// finish; from then on the same delete and the look-up answer 8, and the archive itself is gone.
TEST_F(TransferFlowTest, UploadLookUpDownloadFinishThenTheSourceCannotCancel)
{
    startServer();
    const Upload sent = upload(saveArchive(R"({"silver":500,"gold":3})"));
    EXPECT_TRUE(server::TransferStore::isWellFormedId(sent.id)) << sent.id;
    EXPECT_EQ(sent.key.size(), server::TransferStore::kKeyLength);

    const nlohmann::json found = lookUp(sent.id);
    ASSERT_EQ(found.value("error_code", -1), 0);
    const std::string path = found.value("path", "");
    // The path has a directory part, which the download address and the file on disk both include.
    EXPECT_NE(path.find('/'), std::string::npos);

    const auto archive = download(path);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->status, 200);
    const std::vector<unsigned char> bytes(archive->body.begin(), archive->body.end());

    // Without the key the stored archive gives nothing away.
    {
        // The archive opens without a key, but the content of its entry cannot be read.
        zipper::Unzipper withoutKey(bytes);
        std::vector<unsigned char> data;
        EXPECT_FALSE(withoutKey.extractEntryToMemory("data.json", data));
    }
    zipper::Unzipper withKey(bytes, sent.key);
    std::vector<unsigned char> data;
    ASSERT_TRUE(withKey.extractEntryToMemory("data.json", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), R"({"silver":500,"gold":3})");
    std::vector<unsigned char> photo;
    ASSERT_TRUE(withKey.extractEntryToMemory("1700000000.png", photo));
    EXPECT_EQ(photo.size(), 3000u);

    EXPECT_EQ(remove(sent.id), 0) << "the target's finish";
    EXPECT_EQ(remove(sent.id), 8) << "the source's cancel after the take-over";
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 8);
    EXPECT_EQ(download(path)->status, 404);
}

// A look-up alone does not count as taking over: the path has been handed out, yet the delete
// still works as a cancel.
TEST_F(TransferFlowTest, CancelBeforeAnyDownloadReleasesTheTransfer)
{
    startServer();
    const Upload sent = upload();
    const std::string path = lookUp(sent.id).value("path", "");
    ASSERT_FALSE(path.empty());

    EXPECT_EQ(remove(sent.id), 0);
    const nlohmann::json after = lookUp(sent.id);
    // The default is picked to fail the check. Where success is expected it is -1, and where an
    // error is expected it is 0, so a missing error_code passes neither way.
    EXPECT_NE(after.value("error_code", 0), 0);
    EXPECT_FALSE(after.contains("path"));
    EXPECT_EQ(download(path)->status, 404);
    EXPECT_NE(remove(sent.id), 0);
}

TEST_F(TransferFlowTest, TheTransferCodeMatchesWhateverTheCaseOfItsLetters)
{
    startServer();
    const Upload sent = upload();
    std::string typed = sent.id;
    // The cast to unsigned char is needed because toupper() is undefined for negative values,
    // which a plain char can hold.
    for (char& c : typed)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(lookUp(typed).value("error_code", -1), 0);
}

TEST_F(TransferFlowTest, UnknownAndMalformedCodesAreRefusedWithoutAPath)
{
    startServer();
    // Something is stored first, so that a refusal does not merely reflect an empty store.
    upload();
    // Besides an unknown code there is one too short, one too long, one of two spaces and one with
    // a zero byte in the middle, the last two as percent escapes.
    for (const char* id : {"222222222222", "short", "0000000000000000000000", "%20%20", "a%00b"}) {
        const nlohmann::json answer = lookUp(id);
        EXPECT_NE(answer.value("error_code", 0), 0) << id;
        EXPECT_FALSE(answer.contains("path")) << id;
    }
}

TEST_F(TransferFlowTest, UploadsExpireAfterThirtyDays)
{
    startServer();
    const Upload sent = upload();
    const std::string path = lookUp(sent.id).value("path", "");

    // One second before the thirty days are over the transfer is still there. The next step adds
    // that second, so the transfer ends exactly at thirty days and not one second after.
    m_now += 30 * server::ServerConfig::kDay - 1;
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 0);

    m_now += 1;
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 10);
    EXPECT_EQ(download(path)->status, 404);
    // The source device is let go: nothing is left for anyone to take over.
    EXPECT_EQ(remove(sent.id), 0);
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 10);
}

TEST_F(TransferFlowTest, TheSweepRemovesExpiredArchivesFromDisk)
{
    startServer();
    const Upload sent = upload();
    const std::string path = lookUp(sent.id).value("path", "");
    const std::string file = dataDirectory() + "/uploads/" + path + ".zip";
    ASSERT_TRUE(std::filesystem::exists(file));

    m_now += 31 * server::ServerConfig::kDay;
    // The return value counts what was removed, here the one expired upload. The look-up still
    // answers 10 afterwards, so the code is remembered although its archive is gone.
    EXPECT_EQ(m_server->transferStore().sweep(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 10);
}

TEST_F(TransferFlowTest, TransfersSurviveARestart)
{
    startServer();
    const Upload sent = upload();
    // The second start works on the same data directory, so the transfer has to be found again
    // from what is on disk.
    m_server->stop();
    startServer();
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 0);
}

TEST_F(TransferFlowTest, TransferRequestsNeedAValidToken)
{
    startServer();
    const Upload sent = upload();
    std::string wrongDigest = validToken();
    // Swaps the first character for another hexadecimal letter, picking b when it is already a, so
    // the token keeps its shape and is certain to differ.
    wrongDigest[0] = wrongDigest[0] == 'a' ? 'b' : 'a';
    // The token made with another secret is correctly formed throughout, so only a comparison with
    // the server's own secret can refuse it.
    const std::vector<std::pair<std::string, httplib::Headers>> cases = {
        {"missing", {{"Content-Type", "application/json; charset=utf-8;"}}},
        {"empty", tokenHeaders("")},
        {"wrong digest", tokenHeaders(wrongDigest)},
        {"other secret", tokenHeaders(server::makeAppToken("someOtherSecret!", "0a1b2c3d"))},
        {"truncated", tokenHeaders(validToken().substr(0, 63))},
    };
    for (const auto& [name, headers] : cases) {
        const auto posted = m_client->Post("/app-dm/backups/", headers, saveArchive(), "application/octet-stream");
        ASSERT_TRUE(posted) << name;
        EXPECT_EQ(posted->status, 401) << name;
        EXPECT_EQ(parse(posted).value("error_code", 0), 4) << name;
        const auto got = m_client->Get(("/app-dm/backups/" + sent.id).c_str(), headers);
        ASSERT_TRUE(got) << name;
        EXPECT_EQ(got->status, 401) << name;
        // A refused look-up must not give the path away beside its error code.
        EXPECT_EQ(parse(got).count("path"), 0u) << name;
        const auto deleted = m_client->Delete(("/app-dm/backups/" + sent.id).c_str(), headers);
        ASSERT_TRUE(deleted) << name;
        EXPECT_EQ(deleted->status, 401) << name;
    }
    // None of the refused requests cancelled anything.
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 0);
}

TEST_F(TransferFlowTest, OversizedAndUnusableUploadsAreRefused)
{
    server::ServerConfig limited = config();
    // The two limits are tested apart: 64 KiB for the bytes received and 1 MiB for what they
    // unpack to.
    limited.maxUploadBytes = 64 * 1024;
    limited.maxUnpackedBytes = 1024 * 1024;
    startServer(limited);

    // One KiB over the limit, sent with its length, so the server can refuse it from the header.
    const auto tooLarge = m_client->Post("/app-dm/backups/", tokenHeaders(), std::string(65 * 1024, 'x'),
                                         "application/octet-stream");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_EQ(parse(tooLarge).value("error_code", 0), 3);

    // Sent in chunks, without a length to refuse up front.
    std::string chunked = "POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + validToken() +
                          "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    // A chunk's size is written in hexadecimal, so 400 means 1024 bytes. Eighty chunks make 81920
    // bytes, past the limit of 65536, and the server learns this only while reading.
    for (int i = 0; i < 80; ++i)
        chunked += "400\r\n" + std::string(1024, 'x') + "\r\n";
    const RawAnswer tooLong = rawExchange(m_server->port(), chunked + "0\r\n\r\n");
    EXPECT_EQ(tooLong.status, 413) << tooLong.body;
    EXPECT_EQ(nlohmann::json::parse(tooLong.body, nullptr, false).value("error_code", 0), 3);

    for (const std::string& body : {std::string(), std::string("not a zip at all")}) {
        const auto refused = m_client->Post("/app-dm/backups/", tokenHeaders(), body, "application/octet-stream");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400);
        EXPECT_EQ(parse(refused).value("error_code", 0), 1);
    }

    // Small on the wire, large unpacked: refused before anything is inflated.
    std::vector<unsigned char> bomb;
    {
        zipper::Zipper writer(bomb);
        // Five MiB of zeros shrink to a few KiB, well over one limit and under the other.
        std::stringstream zeros(std::string(5 * 1024 * 1024, '\0'));
        ASSERT_TRUE(writer.add(zeros, "data.json"));
        writer.close();
    }
    // Without this the 413 below could come from the upload limit and would show nothing about the
    // unpacked size.
    ASSERT_LT(bomb.size(), limited.maxUploadBytes);
    const auto inflated = m_client->Post("/app-dm/backups/", tokenHeaders(), std::string(bomb.begin(), bomb.end()),
                                         "application/octet-stream");
    ASSERT_TRUE(inflated);
    EXPECT_EQ(inflated->status, 413);
    // Checked once at the end for the refusals above together: none of them may leave a file
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(dataDirectory() + "/uploads"));
}

TEST_F(TransferFlowTest, TheUploadIsTheBodyWhateverItsContentType)
{
    startServer();
    std::string photo;
    const std::string archive = photoSizedArchive(photo);
    ASSERT_GT(archive.size(), 40u * 1024);

    // Follows a stored upload back to its picture, byte for byte. An ASSERT that fails in here
    // leaves only the lambda, so the test goes on with the next label.
    auto expectStored = [&](const nlohmann::json& answer, const std::string& name) {
        ASSERT_EQ(answer.value("error_code", -1), 0) << name << ": " << answer.dump();
        const std::string path = lookUp(answer.value("id", "")).value("path", "");
        const auto stored = download(path);
        ASSERT_TRUE(stored) << name;
        zipper::Unzipper reader(std::vector<unsigned char>(stored->body.begin(), stored->body.end()),
                                answer.value("key", ""));
        std::vector<unsigned char> picture;
        ASSERT_TRUE(reader.extractEntryToMemory("1700000000.png", picture)) << name;
        EXPECT_EQ(std::string(picture.begin(), picture.end()), photo) << name;
    };

    // Ends after the token line, so a label can be added before rawRequest() completes the head.
    // Nothing else sets a Content-Type.
    const std::string head = "POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + validToken() + "\r\n";
    const std::vector<std::pair<std::string, std::string>> labels = {
        {"no Content-Type", ""},
        {"form data, as an HTTP client labels an unlabelled body", "Content-Type: application/x-www-form-urlencoded\r\n"},
        {"the game's label", "Content-Type: application/json; charset=utf-8;\r\n"},
        {"octet stream", "Content-Type: application/octet-stream\r\n"},
    };
    for (const auto& [name, label] : labels) {
        const RawAnswer answer = rawRequest(m_server->port(), head + label, archive);
        // Ends the test at the first label that is refused, because expectStored() needs a stored
        // transfer to look up.
        ASSERT_EQ(answer.status, 200) << name << ": " << answer.body;
        expectStored(nlohmann::json::parse(answer.body, nullptr, false), name);
    }

    // A form with the archive as its one part, as curl -F sends it.
    const auto form = m_client->Post("/app-dm/backups/", {{"Token", validToken()}},
                                     httplib::MultipartFormDataItems {{"file", archive, "backup.zip", "application/zip"}});
    ASSERT_TRUE(form);
    ASSERT_EQ(form->status, 200) << form->body;
    expectStored(parse(form), "multipart form");

    // With two parts it is not clear which one is the archive, so the form is refused even though
    // both hold a usable one.
    const auto twoParts = m_client->Post("/app-dm/backups/", {{"Token", validToken()}},
                                         httplib::MultipartFormDataItems {{"file", archive, "a.zip", "application/zip"},
                                                                          {"other", archive, "b.zip", "application/zip"}});
    ASSERT_TRUE(twoParts);
    EXPECT_EQ(twoParts->status, 400);
    EXPECT_EQ(parse(twoParts).value("error_code", 0), 1);
}

TEST_F(TransferFlowTest, ARefusedUploadLeavesTheConnectionUsable)
{
    startServer();
    std::string photo;
    const std::string archive = photoSizedArchive(photo);
    // The whole archive follows a token that is refused. Body bytes left unread on a connection
    // that stays open would be taken for the start of the next request.
    const auto refused = m_client->Post("/app-dm/backups/", tokenHeaders("nope"), archive, "application/x-www-form-urlencoded");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    // The same client goes on with a well-formed request.
    const Upload sent = upload(archive);
    EXPECT_EQ(lookUp(sent.id).value("error_code", -1), 0);
}

TEST_F(TransferFlowTest, AddressesThatTryToLeaveTheStorageGet404)
{
    startServer();
    const Upload sent = upload();
    const std::string path = lookUp(sent.id).value("path", "");
    ASSERT_FALSE(path.empty());
    // This file exists outside the storage, so an address that did reach it would get an answer
    // other than 404.
    std::ofstream(m_directory + "/secret.zip") << "outside";

    // The addresses climb with plain dots, with escaped dots and with escaped slashes. One of them
    // leads back to the stored archive by way of its own directory, and it must be refused even
    // though the file it comes down to exists.
    const std::vector<std::string> attempts = {
        "/app-dm/uploads/../transfers.sqlite",
        "/app-dm/uploads/../../secret.zip",
        "/app-dm/uploads/%2e%2e/%2e%2e/secret.zip",
        "/app-dm/uploads/..%2F..%2Fsecret.zip",
        "/app-dm/uploads/" + path.substr(0, 2) + "/../" + path + ".zip",
        "/app-dm/uploads//etc/passwd.zip",
        "/app-dm/uploads/" + path + ".zip/../../transfers.sqlite",
        "/nyamori/ja/../../news.json",
        "/nyamori/ja/..%2F..%2Fnews.json",
        "/nyamori/..%2Fja/news.html",
        "/pomeri/ja/%2e%2e",
        "/nyamori/ja/.hidden.html",
        "/nyamori/ko/news.html",
    };
    for (const std::string& attempt : attempts) {
        const auto result = m_client->Get(attempt.c_str());
        ASSERT_TRUE(result) << attempt;
        // A refusal looks the same as an address that does not exist, so an answer does not tell
        // whether a file was there.
        EXPECT_EQ(result->status, 404) << attempt;
        EXPECT_EQ(parse(result).value("error_code", 0), 2) << attempt;
    }
    // The real one is still there.
    EXPECT_EQ(download(path)->status, 200);
}

TEST_F(TransferFlowTest, LogLinesNameNoTokenKeyIdOrPath)
{
    std::mutex linesMutex;
    std::vector<std::string> lines;
    // The sink is shared by the whole program, and the previous one is kept to be put back. The
    // new one refers to local variables, so it must not outlive this test.
    const engine::LogSink previous = engine::setLogSink([&](const std::string& line) {
        // The server logs from its own threads, which may write at the same time.
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });
    startServer();
    const Upload sent = upload();
    const std::string path = lookUp(sent.id).value("path", "");
    download(path);
    remove(sent.id);
    // Stops the server before the sink is changed back, so no request is still writing a line.
    m_server->stop();
    engine::setLogSink(previous);

    std::lock_guard<std::mutex> lock(linesMutex);
    // Without this the test would also pass if nothing had been logged at all.
    bool sawRequestLine = false;
    for (const std::string& line : lines) {
        // An empty id or key would be found at the start of any line, so a failed upload cannot
        // slip through these checks.
        EXPECT_EQ(line.find(sent.id), std::string::npos) << line;
        EXPECT_EQ(line.find(sent.key), std::string::npos) << line;
        // The first three characters, the directory part with its slash, are left out: so short a
        // piece could appear in a line by chance.
        EXPECT_EQ(line.find(path.substr(3)), std::string::npos) << line;
        EXPECT_EQ(line.find(validToken()), std::string::npos) << line;
        if (line.find("POST /app-dm/backups/ 200") != std::string::npos)
            sawRequestLine = true;
    }
    EXPECT_TRUE(sawRequestLine);
}

class NewsTest : public ServerTest {};

TEST_F(NewsTest, TheBodyDecryptsToTheNewsFileAndTheDateHeaderCarriesTheServerTime)
{
    startServer();
    const std::string news = R"({"version":7,"news":true,"event":"2026/12/01 00:00:00-2026/12/31 23:59:59"})";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the request is made.
    std::ofstream(dataDirectory() + "/news.json", std::ios::trunc) << news;

    // The number after the question mark must not change which file is served. It is the same
    // second that the Date header gives below.
    const auto result = m_client->Get("/api/nyamori/news.data?1797998847");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(server::decryptNews(result->body, kNewsKey), news);

    const std::string date = result->get_header_value("Date");
    EXPECT_EQ(date, "Wed, 23 Dec 2026 04:07:27 GMT");
    // Read the way the game reads it.
    std::tm parsed {};
    const std::string line = "Date: " + date;
    ASSERT_NE(::strptime(line.c_str(), "Date: %a, %d %b %Y %H:%M:%S GMT", &parsed), nullptr);
    // timegm() reads the fields as UTC; mktime() would shift them by the machine's time zone.
    EXPECT_EQ(::timegm(&parsed), kStartTime);
}

TEST_F(NewsTest, AChangedNewsFileIsServedAndABrokenOneKeepsTheLastGoodNews)
{
    startServer();
    // The sample news of a fresh data directory.
    const nlohmann::json sample = nlohmann::json::parse(server::decryptNews(m_client->Get("/api/nyamori/news.data")->body, kNewsKey),
                                                        nullptr, false);
    ASSERT_TRUE(sample.is_object());
    EXPECT_TRUE(sample.contains("version"));

    const std::string path = dataDirectory() + "/news.json";
    // The server is not restarted between these steps, so the change has to be noticed while it
    // runs.
    std::ofstream(path, std::ios::trunc) << R"({"version":2})";
    EXPECT_EQ(server::decryptNews(m_client->Get("/api/nyamori/news.data")->body, kNewsKey), R"({"version":2})");

    // Cut off in the middle, as a reader might find it during a save. The answer must stay at
    // version 2.
    std::ofstream(path, std::ios::trunc) << R"({"version":3,)";
    EXPECT_EQ(server::decryptNews(m_client->Get("/api/nyamori/news.data")->body, kNewsKey), R"({"version":2})");

    std::filesystem::remove(path);
    const auto missing = m_client->Get("/api/nyamori/news.data");
    ASSERT_TRUE(missing);
    // Even with the file gone the request succeeds, since the game also takes the time from this
    // answer.
    EXPECT_EQ(missing->status, 200);
    EXPECT_FALSE(missing->get_header_value("Date").empty());
}

TEST_F(NewsTest, AFreshDataDirectoryGetsTheSamplePagesInEveryLanguage)
{
    startServer();
    for (const std::string& language : std::vector<std::string>{"ja", "zh-tw", "zh-cn", "en"}) {
        // The first address carries a query, which must not keep the page from being found.
        for (const std::string& address : {"/nyamori/" + language + "/news.html?1797998800",
                                          "/pomeri/" + language + "/data-transfer.html"}) {
            const auto page = m_client->Get(address.c_str());
            ASSERT_TRUE(page) << address;
            EXPECT_EQ(page->status, 200) << address;
            EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
            EXPECT_NE(page->body.find("<title>"), std::string::npos) << address;
        }
        const std::string news = m_client->Get(("/nyamori/" + language + "/news.html").c_str())->body;
        // The link has to stay in the page's own language: the page under en leads to the transfer
        // page under en.
        EXPECT_NE(news.find("href=\"/pomeri/" + language + "/data-transfer.html\""), std::string::npos);
        EXPECT_NE(news.find("href=\"https://play.google.com/store/"), std::string::npos);
    }
}

TEST_F(NewsTest, AFreshDataDirectoryAnnouncesAnEventRunningFromTheDayItIsFilled)
{
    // Whenever a new server starts, its sample event runs that day and for a month, and its
    // pages give the dates of that day, not of the year the samples were written.
    struct Case {
        const char* what;
        std::int64_t filled;
    };
    // The second case is 600 days after 23 December 2026, which is 14 August 2028. The third
    // starts on the last day of 2027, so its event runs into the next year.
    const Case cases[] = {
        {"a December day", kStartTime},
        {"years later, in summer", kStartTime + 600 * 86400},
        {"the last day of a year", 1830211200 + 43200}, // 2027-12-31 12:00 UTC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old server is gone before its directory is removed, and the clock is set before the
        // new one starts, because the samples are filled in at the start.
        m_server.reset();
        std::filesystem::remove_all(dataDirectory());
        m_now = c.filled;
        startServer();
        const nlohmann::json news =
            nlohmann::json::parse(server::decryptNews(m_client->Get("/api/nyamori/news.data")->body, kNewsKey), nullptr, false);
        ASSERT_TRUE(news.is_object());
        int begin = 0;
        int end = 0;
        ASSERT_TRUE(tama::NewsFile::parseEventWindow(news.value("event", ""), begin, end)) << news.dump();
        // The event must already be running at the moment of filling. The bounds of 29 and 32 days
        // around a month leave room for the hour at which the directory was filled.
        EXPECT_LE(begin, c.filled);
        EXPECT_GE(end, c.filled + 29 * 86400) << "a month to play it";
        EXPECT_LE(end, c.filled + 32 * 86400);

        const std::time_t filled = static_cast<std::time_t>(c.filled);
        std::tm local {};
        // Local time, because the sample dates are counted in the machine's own time zone.
        localtime_r(&filled, &local);
        char today[16];
        std::strftime(today, sizeof today, "%Y/%m/%d", &local);
        for (const std::string language : {"ja", "zh-tw", "zh-cn"}) {
            const std::string page = m_client->Get(("/nyamori/" + language + "/news.html").c_str())->body;
            EXPECT_NE(page.find(today), std::string::npos) << language << ": the event's first day";
            // An opening pair of braces left in the page would be a date mark that was not filled
            // in.
            EXPECT_EQ(page.find("{{"), std::string::npos) << language;
            const std::string event = m_client->Get(("/nyamori/" + language + "/event.html").c_str())->body;
            // tm_year counts from 1900, so 126 becomes 2026.
            EXPECT_NE(event.find(std::to_string(local.tm_year + 1900) + "年"), std::string::npos) << language;
            EXPECT_EQ(event.find("{{"), std::string::npos) << language;
        }
    }

    // The directory, once filled, keeps its dates however late the server starts again.
    m_server.reset();
    // Read before the restart, so that a rewritten file would differ from this copy.
    std::ifstream kept(dataDirectory() + "/news.json");
    const std::string written((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    // Ninety days on, the sample event is over. A directory filled a second time would give a new
    // event and other text.
    m_now = m_now + 90 * 86400;
    startServer();
    EXPECT_EQ(server::decryptNews(m_client->Get("/api/nyamori/news.data")->body, kNewsKey), written);
}

TEST(SampleDates, MarksBecomeTheDaysAroundTheFillDay)
{
    // 2026-12-23 12:00 UTC; the marks count days in the local time zone, so the cases stay well
    // away from midnight.
    const std::int64_t now = 1798027200;
    const std::time_t at = static_cast<std::time_t>(now);
    std::tm local {};
    localtime_r(&at, &local);
    // Works out the expected day separately by moving tm_mday and letting mktime() carry it over.
    // From 23 December, 30 days on is day 53, which becomes 22 January.
    auto day = [&](int offset, const char* format) {
        std::tm shifted = local;
        shifted.tm_mday += offset;
        // Noon keeps an hour gained or lost to summer time from moving the date, and -1 below lets
        // mktime() find out whether summer time applies.
        shifted.tm_hour = 12;
        shifted.tm_isdst = -1;
        std::mktime(&shifted);
        char text[64];
        std::strftime(text, sizeof text, format, &shifted);
        return std::string(text);
    };
    struct Case {
        const char* text;
        std::string filled;
    };
    // The marks that do not count lack an offset, a format or digits, or reach too far. They must
    // come back unchanged, as must a mark that is not closed.
    const Case cases[] = {
        {"{{+0 %Y/%m/%d}} 00:00:00", day(0, "%Y/%m/%d") + " 00:00:00"},
        {"to {{+30 %Y/%m/%d}}", "to " + day(30, "%Y/%m/%d")},
        {"{{-11 %Y/%m/%d}} notice", day(-11, "%Y/%m/%d") + " notice"},
        {"{{+9 %Y年%-m月%-d日}}", day(9, "%Y年%-m月%-d日")},
        {"two {{+0 %d}} and {{+1 %d}}", "two " + day(0, "%d") + " and " + day(1, "%d")},
        // What does not read as a mark stands as written.
        {"{{}} {{+ %Y}} {{+3}} {{+3 }} {{x3 %Y}} {{+99999 %Y}}", "{{}} {{+ %Y}} {{+3}} {{+3 }} {{x3 %Y}} {{+99999 %Y}}"},
        {"open {{+0 %Y", "open {{+0 %Y"},
        {"plain text }}", "plain text }}"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::SampleDates::fill(c.text, now), c.filled) << c.text;
}

TEST_F(NewsTest, ADataDirectoryInUseIsLeftAsItIs)
{
    std::filesystem::create_directories(dataDirectory());
    // This one file is enough for the directory to count as in use, so the sample pages are not
    // added and the page below is missing.
    std::ofstream(dataDirectory() + "/news.json") << R"({"version":42})";
    startServer();
    EXPECT_EQ(server::decryptNews(m_client->Get("/api/nyamori/news.data")->body, kNewsKey), R"({"version":42})");
    EXPECT_EQ(m_client->Get("/nyamori/ja/news.html")->status, 404);
}

TEST_F(NewsTest, UnknownAddressesAndMethodsGetJsonErrors)
{
    startServer();
    // An address nobody serves, a known address with the wrong method, and a method that the
    // transfer addresses do not take.
    for (const auto& result : {m_client->Get("/nothing/here"), m_client->Post("/api/nyamori/news.data", "", "text/plain"),
                               m_client->Put("/app-dm/backups/x", "", "text/plain")}) {
        ASSERT_TRUE(result);
        EXPECT_GE(result->status, 400);
        EXPECT_LT(result->status, 500);
        // The default of 0 makes an answer without an error code, or with a page in place of JSON,
        // fail.
        EXPECT_NE(parse(result).value("error_code", 0), 0);
    }
}

} // namespace
} // namespace servertest

namespace servertest {
namespace {

class MemoryRequestTest : public ServerTest {};

TEST_F(MemoryRequestTest, RequestsAnsweredWithoutASocketTakeTheSameRoutes)
{
    server::NyamoriServer server(config());
    // Makes the server ready to answer without listening; answerRequest() then takes the bytes of
    // a connection and returns the bytes it would have sent.
    ASSERT_TRUE(server.prepare());
    EXPECT_EQ(server.port(), 0) << "nothing is bound";

    // Two requests on one connection, the second refused for its token.
    const std::string archive = saveArchive();
    const std::string answers = server.answerRequest(
        "POST /app-dm/backups/ HTTP/1.1\r\nToken: " + validToken() + "\r\nContent-Length: " + std::to_string(archive.size()) +
        "\r\n\r\n" + archive + "GET /app-dm/backups/abc HTTP/1.1\r\nToken: nope\r\n\r\n");
    // The search starts at 1 to pass over the first answer's own status line.
    const std::size_t second = answers.find("HTTP/1.1 ", 1);
    ASSERT_EQ(answers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answers;
    EXPECT_NE(answers.find("\"error_code\":0"), std::string::npos);
    EXPECT_NE(answers.find("\"key\":\""), std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(answers.compare(second, 13, "HTTP/1.1 401 "), 0) << answers.substr(second);
    EXPECT_NE(answers.find("Date: Wed, 23 Dec 2026 04:07:27 GMT"), std::string::npos) << "the server's own clock";

    // Bytes that are no request get an error answer; an unknown address the JSON one.
    EXPECT_EQ(server.answerRequest("\x01\x02 garbage\r\n\r\n").rfind("HTTP/1.1 400 ", 0), 0u);
    // The request is well formed, so it reaches the routes and gets the JSON error, unlike the
    // bytes before it.
    const std::string unknown = server.answerRequest("GET /nothing HTTP/1.1\r\n\r\n");
    EXPECT_EQ(unknown.rfind("HTTP/1.1 404 ", 0), 0u) << unknown;
    EXPECT_NE(unknown.find("\"error_code\":2"), std::string::npos) << unknown;

    // The checks made before routing hold here too: a request hidden behind a Content-Length and
    // a Transfer-Encoding gets no answer of its own.
    const std::string smuggled = server.answerRequest(
        "POST /app-dm/backups/ HTTP/1.1\r\nContent-Length: 40\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
        "GET /nothing HTTP/1.1\r\n\r\n");
    // Had the hidden GET been read as a request of its own, the list would hold a 404 after the
    // 400.
    EXPECT_EQ(answerStatuses(smuggled), std::vector<int> {400}) << smuggled;
}

} // namespace
} // namespace servertest

namespace servertest {
namespace {

// Downloads are read and answered without httplib: the bytes of each answer are the ones the
// game and proxies have always had, whatever the request's form; forms out of the ordinary (a
// range, percent escapes) still get httplib's answer.
TEST_F(MemoryRequestTest, DownloadAnswersKeepTheirBytesInEveryForm)
{
    server::NyamoriServer server(config());
    ASSERT_TRUE(server.prepare());
    const std::string archive = saveArchive();
    const std::string uploaded = server.answerRequest("POST /app-dm/backups/ HTTP/1.1\r\nToken: " + validToken() +
                                                      "\r\nContent-Length: " + std::to_string(archive.size()) +
                                                      "\r\n\r\n" + archive);
    // Cuts a string member out of the answer by its text. For id the opening text is six
    // characters, the name's two plus four for quotes and colon. The member has to be there, since
    // a failed search is not noticed.
    const auto member = [](const std::string& answer, const std::string& name) {
        const std::size_t at = answer.find("\"" + name + "\":\"") + name.size() + 4;
        return answer.substr(at, answer.find('"', at) - at);
    };
    const std::string looked = server.answerRequest("GET /app-dm/backups/" + member(uploaded, "id") +
                                                    " HTTP/1.1\r\nToken: " + validToken() + "\r\n\r\n");
    const std::string path = "/app-dm/uploads/" + member(looked, "path") + ".zip";
    // The expected body is taken from the server itself, so the cases below compare status line,
    // headers and framing, and check that the content stays the same between requests.
    const std::string sealed = server.answerRequest("GET " + path + " HTTP/1.1\r\n\r\n");
    const std::string body = sealed.substr(sealed.find("\r\n\r\n") + 4);
    ASSERT_FALSE(body.empty()) << sealed;

    // The fixture's clock stands still, which is what allows whole answers to be compared, date
    // included.
    const std::string date = "Date: Wed, 23 Dec 2026 04:07:27 GMT\r\n";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Brings the blank line that ends the headers. Answers that close the connection leave this
    // line out, so those cases add the blank line themselves.
    const std::string kept = "Keep-Alive: timeout=5, max=100000\r\n\r\n";
    const std::string found = "HTTP/1.1 200 OK\r\nCache-Control: no-store\r\n";
    const std::string zip = "Content-Type: application/zip\r\n";
    // The length of 16 is that of the error body at the end of this text.
    const std::string missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 16\r\n"
                                "Content-Type: application/json; charset=utf-8\r\n" +
                                date + kept + "{\"error_code\":2}";
    struct Case {
        std::string request;
        std::string answer;
    };
    // The close cases fix the finer points: the first of two Connection headers decides, CLOSE in
    // capitals does not close, and HTTP/1.0 is kept open like 1.1. A proxy relies on these, so a
    // change to any expected text here is a change in what clients receive.
    const std::vector<Case> cases = {
        {"GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", found + length + zip + date + kept + body},
        {"GET " + path + " HTTP/1.1\r\nConnection: close\r\n\r\n",
         found + "Connection: close\r\n" + length + zip + date + "\r\n" + body},
        {"GET " + path + " HTTP/1.1\r\nConnection: close\r\nConnection: keep-alive\r\n\r\n",
         found + "Connection: close\r\n" + length + zip + date + "\r\n" + body},
        {"GET " + path + " HTTP/1.1\r\nconnection: CLOSE\r\n\r\n", found + length + zip + date + kept + body},
        {"GET " + path + " HTTP/1.0\r\n\r\n", found + length + zip + date + kept + body},
        {"GET " + path + "?a=b HTTP/1.1\r\nAccept-Encoding: gzip, br\r\n\r\n", found + length + zip + date + kept + body},
        {"GET /app-dm/uploads/nothere.zip HTTP/1.1\r\n\r\n", missing},
        {"GET /app-dm/uploads/nothere.zip HTTP/1.1\r\nAccept-Encoding: gzip\r\n\r\n", missing},
        // Two on one connection: the second is read from the bytes after the first.
        {"GET " + path + " HTTP/1.1\r\n\r\nGET /app-dm/uploads/nothere.zip HTTP/1.1\r\n\r\n",
         found + length + zip + date + kept + body + missing},
        // A range, and a percent escape, are httplib's to read.
        {"GET " + path + " HTTP/1.1\r\nRange: bytes=0-3\r\n\r\n",
         "HTTP/1.1 206 Partial Content\r\nCache-Control: no-store\r\nContent-Length: 4\r\nContent-Range: bytes 0-3/" +
             std::to_string(body.size()) + "\r\n" + zip + date + kept + body.substr(0, 4)},
        {"GET " + path.substr(0, path.size() - 4) + "%2Ezip HTTP/1.1\r\n\r\n", found + length + zip + date + kept + body},
    };
    // One server answers all the cases in turn, so a download must neither use up the transfer nor
    // affect the answers after it.
    for (const Case& c : cases)
        EXPECT_EQ(server.answerRequest(c.request), c.answer) << c.request;
}

} // namespace
} // namespace servertest
