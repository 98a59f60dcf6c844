/*
 * Plays one input as a series of requests against a server built for that input alone, and fails
 * when an answer has status 500. The loop cuts the input at the separator, fills the placeholders
 * with what earlier answers gave, sends the request and takes up a new id or path for the next
 * one. The data directory has to outlive the server, so it is removed only after the server's
 * block has ended. The seeds go from page fetches to a whole transfer and to uploads framed in
 * different ways.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "GameCrypto.h"
#include "NyamoriServer.h"
#include "ServerConfig.h"

#include "protocol/Settings.h"
#include "protocol/zipper/Zipper.h"

#include <sstream>

// The reference server's request handling without sockets: each input is one connection's worth
// of requests on a fresh server (paths, headers, bodies, tokens), answered by the same parsing and
// routes as over the network. Requests are separated by kSeparator; before a request is sent,
// "{token}" becomes a valid app token, "{id}" the id of the last upload and "{path}" the archive
// path of the last look-up, so that a run can go through a whole transfer.

namespace fuzz {

namespace {

constexpr const char* kName = "server_request";
constexpr std::string_view kSeparator = "\n--next-request--\n";
constexpr std::size_t kMostRequests = 8;
constexpr std::int64_t kNow = 1798020000; // 2026-12-23T10:00:00Z

// The search goes on behind the inserted text, so a replacement that holds the searched text
// itself is not expanded again and cannot loop. The searched text must not be empty: an empty one
// is found at once at any position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The string value of "name":"..." in an answer, or "" (ids and paths need no escapes).
std::string jsonText(const std::string& answer, const std::string& name)
{
    const std::string opening = "\"" + name + "\":\"";
    // Taken from the back, because one text can hold several answers: with two ids in it, the
    // later one is returned.
    const std::size_t at = answer.rfind(opening);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + opening.size();
    const std::size_t end = answer.find('"', start);
    // A value without its closing quote counts as absent, so a cut-off answer gives no half id.
    return end == std::string::npos ? std::string() : answer.substr(start, end - start);
}

void checkAnswers(const std::string& answers)
{
    // Each status line is looked at, not just the first, since one part of the input can hold
    // several requests in a row. The status starts 9 characters on, the length of "HTTP/1.1 ".
    for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1)) {
        const std::string status = answers.substr(at + 9, 3);
        FUZZ_CHECK(kName, status != "500", "a request made the server fail:\n" + answers.substr(at, 400));
    }
}

} // namespace

int serverRequest(const std::uint8_t* data, std::size_t size)
{
    prepareProcess();
    // Made once per process, on the first input, and reused. The token comes from the same secret
    // the configuration gets below, or the server would not take it for its own.
    static const std::string secret = tama::Settings::getInstance().getTokenSecret();
    static const std::string token = server::makeAppToken(secret, "0a1b2c3d");

    server::ServerConfig config;
    config.port = 0;
    config.dataDirectory = freshDirectory("server");
    config.tokenSecret = secret;
    config.newsTextKey = tama::Settings::getInstance().getNewsTextKey();
    // Low limits let a small input already go beyond them: 256 KiB for an upload, 1 MiB unpacked
    // and 64 entries.
    config.maxUploadBytes = 256 * 1024;
    config.maxUnpackedBytes = 1024 * 1024;
    config.maxArchiveEntries = 64;
    // A fixed time makes the same input run the same way again.
    config.clock = [] { return kNow; };
    {
        server::NyamoriServer server(config);
        FUZZ_CHECK(kName, server.prepare(), "the server could not prepare its data directory");
        std::string id;
        std::string path;
        for (std::string_view part : splitInput(asText(data, size), kSeparator, kMostRequests)) {
            // The part is only a view into the input, so it is copied before it is changed. Until
            // an answer has given an id or a path, its placeholder becomes nothing:
            // "/app-dm/backups/{id}" is then sent as "/app-dm/backups/".
            std::string request = replaceAll(std::string(part), "{token}", token);
            request = replaceAll(std::move(request), "{id}", id);
            request = replaceAll(std::move(request), "{path}", path);
            const std::string answers = server.answerRequest(request);
            checkAnswers(answers);
            // An answer without an id leaves the former one in place, so a refused request between
            // an upload and its look-up does not break the chain.
            if (std::string found = jsonText(answers, "id"); !found.empty())
                id = std::move(found);
            if (std::string found = jsonText(answers, "path"); !found.empty())
                path = std::move(found);
        }
    }
    removeTree(config.dataDirectory);
    return 0;
}

std::vector<std::string> serverRequestSeeds()
{
    prepareProcess();
    std::vector<unsigned char> archive;
    {
        zipper::Zipper writer(archive);
        std::istringstream save("{\"\\blanding_queue\":\"\",\"\\bsilver\":120}");
        std::istringstream photo(std::string(200, 'p'));
        if (!writer.add(save, "UserDefault.json") || !writer.add(photo, "photos/cat_1_0.png"))
            fail(kName, "the seed archive could not be written");
        // Closed before the bytes are copied, as a zip ends with its central directory and is
        // incomplete without it.
        writer.close();
    }
    const std::string body(archive.begin(), archive.end());
    const std::string separator(kSeparator);
    // The length is counted from the archive itself, zero bytes included, so the header fits the
    // body that follows.
    auto upload = [&body](const std::string& tokenLine) {
        return "POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\n" + tokenLine + "Content-Type: application/zip\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string boundary = "----nyamori";
    const std::string multipart = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"save.zip\"\r\n"
                                  "Content-Type: application/zip\r\n\r\n" + body + "\r\n--" + boundary + "--\r\n";
    std::ostringstream chunked;
    // A chunk's size is written in hexadecimal, so a body of 300 bytes starts with "12c"; the
    // chunk of size 0 ends the body.
    chunked << std::hex << body.size() << "\r\n" << body << "\r\n0\r\n\r\n";
    return {
        "GET /api/nyamori/news.data?t=1798020000 HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n",
        "GET /nyamori/ja/news.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET /pomeri/zh-tw/../../etc/passwd HTTP/1.1\r\n\r\n",
        upload("Token: {token}\r\n") + separator + "GET /app-dm/backups/{id} HTTP/1.1\r\nToken: {token}\r\n\r\n" + separator +
            "GET /app-dm/uploads/{path}.zip HTTP/1.1\r\n\r\n" + separator + "DELETE /app-dm/backups/{id} HTTP/1.1\r\nToken: {token}\r\n\r\n" +
            separator + "GET /app-dm/backups/{id} HTTP/1.1\r\nToken: {token}\r\n\r\n",
        upload("Token: 0000000000000000000000000000000000000000000000000000000000000000\r\n"),
        "POST /app-dm/backups/ HTTP/1.1\r\nToken: {token}\r\nContent-Type: multipart/form-data; boundary=" + boundary +
            "\r\nContent-Length: " + std::to_string(multipart.size()) + "\r\n\r\n" + multipart,
        "POST /app-dm/backups HTTP/1.1\r\nToken: {token}\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked.str(),
        "DELETE /app-dm/backups/ABCDEFGHJKMN HTTP/1.1\r\nToken: {token}\r\n\r\nGET /app-dm/uploads/00/" + std::string(30, 'f') +
            ".zip HTTP/1.1\r\nRange: bytes=0-10\r\n\r\n",
    };
}

} // namespace fuzz
