/*
 * Builds the addresses and headers of the transfer requests and hands finished requests to the
 * engine's shared HTTP client. Text that varies, such as a transfer code or an archive path,
 * passes through the percent-encoder before it joins the base address, so it cannot alter the
 * structure of the URL. No state is kept between calls: base address and token are read again each
 * time.
 */
#include "transfer/DataTransferRequest.h"

#include "data/GameData.h"
#include "protocol/Settings.h"

#include <engine/net/HttpClient.h>

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '~';
}

} // namespace

std::vector<std::string> DataTransferRequest::headers()
{
    return {kContentTypeHeader, "Token: " + tama::GameData::getAppToken()};
}

std::string DataTransferRequest::encodePathSegment(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char ch : text) {
        // The cast keeps bytes from 0x80 up positive; as a signed char they would give a negative
        // index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            encoded += ch;
        } else {
            // The high half of the byte comes first: "/" is 0x2F, giving 2 and 15, so "%2F".
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0f];
        }
    }
    return encoded;
}

std::string DataTransferRequest::baseUrl()
{
    return tama::Settings::getInstance().getTransferServerUrl();
}

std::string DataTransferRequest::uploadUrl()
{
    return baseUrl() + "/backups/";
}

std::string DataTransferRequest::backupUrl(const std::string& code)
{
    return baseUrl() + "/backups/" + encodePathSegment(code);
}

bool DataTransferRequest::isArchivePath(const std::string& path)
{
    return path.find('/') != std::string::npos;
}

std::string DataTransferRequest::archiveUrl(const std::string& path)
{
    std::string encoded;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type slash = path.find('/', start);
        // For "ab/c d" the first turn encodes "ab" and moves start to 3; the second finds no
        // slash, encodes the rest and ends with "ab/c%20d".
        encoded += encodePathSegment(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        encoded += '/';
        start = slash + 1;
    }
    return baseUrl() + "/uploads/" + encoded + ".zip";
}

void DataTransferRequest::send(engine::HttpRequest::Type type, const std::string& url, const std::string& tag,
                               std::vector<char> body, engine::HttpRequest::ResponseCallback callback,
                               const engine::CallbackGuard& guard)
{
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    request->setRequestType(type);
    request->setUrl(url);
    request->setHeaders(headers());
    request->setTag(tag);
    request->setRequestData(std::move(body));
    request->setResponseCallback(std::move(callback), guard);
    engine::HttpClient::getInstance().send(request.get());
}
