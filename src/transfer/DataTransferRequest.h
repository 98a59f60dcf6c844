#pragma once

#include <engine/net/CallbackGuard.h>
#include <engine/net/HttpRequest.h>

#include <string>
#include <vector>

// The requests of the data transfer: addresses under the transfer server's base (the settings'
// "transfer_server_url", no trailing "/"), the two header lines every HTTP-client request
// carries, and sending through the engine's shared HTTP client. Stateless; main thread only.
class DataTransferRequest {
public:
    static constexpr const char* kContentTypeHeader = "Content-Type: application/json; charset=utf-8;";
    static constexpr const char* kLookUpTag = "GET DATA";
    static constexpr const char* kFinishTag = "DELETE DATA";

    // Exactly two lines, in this order: the content type (with its trailing semicolon) and
    // "Token: " followed by a fresh tama::GameData::getAppToken().
    static std::vector<std::string> headers();

    // One path segment: every byte but ASCII letters, digits, "-", "_" and "~" is written as
    // "%XX" (upper-case hexadecimal), so the text can neither leave the segment ("/", "?", "#")
    // nor be read as "." or ".." by the client's dot-segment removal.
    static std::string encodePathSegment(const std::string& text);

    static std::string baseUrl();
    // base + "/backups/".
    static std::string uploadUrl();
    // base + "/backups/" + the code as one encoded segment (cancel, look-up and finish).
    static std::string backupUrl(const std::string& code);
    // Whether a look-up's "path" can name an archive: not empty and holding at least one "/".
    static bool isArchivePath(const std::string& path);
    // base + "/uploads/" + path + ".zip", each "/"-separated part of the path encoded as a
    // segment (the server's paths, "<2 hex>/<30 hex>", stay as they are).
    static std::string archiveUrl(const std::string& path);

    // Sends a request with the two header lines through the shared client; the completion runs
    // on the main thread only while `guard` lives and has not been revoked.
    static void send(engine::HttpRequest::Type type, const std::string& url, const std::string& tag,
                     std::vector<char> body, engine::HttpRequest::ResponseCallback callback,
                     const engine::CallbackGuard& guard);
};
