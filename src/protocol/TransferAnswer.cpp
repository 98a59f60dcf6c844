/*
 * Writes the transfer's JSON answers as text and reads such answers back into typed results. The
 * readers share one path: readObject takes the body apart, then readErrorCode judges the code,
 * with each caller choosing what a code of a foreign type means. A damaged body gives a failed,
 * refused or default result instead of an exception.
 */
#include "protocol/TransferAnswer.h"

#include <algorithm>
#include <cstdio>

namespace tama {

namespace {

constexpr const char* kErrorCode = "error_code";

// The member as a non-empty text, or "".
std::string readText(const picojson::object& answer, const char* name)
{
    const auto member = answer.find(name);
    if (member == answer.end() || !member->second.is<std::string>())
        return {};
    return member->second.get<std::string>();
}

// Absent and null read as -1, so only a number that truncates to 0 passes.
bool hasErrorCodeZero(const picojson::object& answer)
{
    // A code of another type, such as the text "0", comes back as nullopt, which equals no number
    // and so fails.
    return TransferAnswer::readErrorCode(answer, std::nullopt) == 0;
}

// A JSON string: quotes, backslashes and control characters escaped, every other byte (the
// server's ids, keys and paths are ASCII) as it is. '/' stays bare.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// The members are inserted as they are, so the caller quotes the values and passes at least one;
// an empty text would leave a comma before the brace.
std::string okBody(const std::string& members)
{
    return std::string("{\"") + kErrorCode + "\":" + std::to_string(kTransferOk) + "," + members + "}";
}

} // namespace

std::string TransferAnswer::codeBody(int errorCode)
{
    return std::string("{\"") + kErrorCode + "\":" + std::to_string(errorCode) + "}";
}

std::string TransferAnswer::uploadBody(const std::string& id, const std::string& key)
{
    return okBody("\"id\":" + quoted(id) + ",\"key\":" + quoted(key));
}

std::string TransferAnswer::lookUpBody(const std::string& path)
{
    return okBody("\"path\":" + quoted(path));
}

std::optional<picojson::object> TransferAnswer::readObject(const std::string& body)
{
    picojson::value value;
    // parseJson stops after the first value, so the position is needed to refuse "{} x" while "{}"
    // and a newline pass.
    std::size_t end = 0;
    if (!parseJson(body, value, &end) || !value.is<picojson::object>())
        return std::nullopt;
    // One value and nothing after it but white space.
    if (std::any_of(body.begin() + static_cast<std::ptrdiff_t>(end), body.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }))
        return std::nullopt;
    return value.get<picojson::object>();
}

std::optional<int> TransferAnswer::readErrorCode(const picojson::object& answer, std::optional<int> otherType)
{
    const auto member = answer.find(kErrorCode);
    if (member == answer.end() || member->second.is<picojson::null>())
        return kNoErrorCode;
    if (isJsonNumber(member->second))
        return jsonToInt(member->second);
    // Neither number nor null: readLookUp passes 0 here, the other readers nullopt.
    return otherType;
}

TransferAnswer::Upload TransferAnswer::readUpload(const std::string& body)
{
    Upload upload;
    const std::optional<picojson::object> answer = readObject(body);
    if (!answer)
        return upload;
    const std::string id = readText(*answer, "id");
    const std::string key = readText(*answer, "key");
    // All three must hold before anything is filled in, so a caller never gets an id without its
    // key.
    if (id.empty() || key.empty() || !hasErrorCodeZero(*answer))
        return upload;
    upload.succeeded = true;
    upload.id = id;
    upload.key = key;
    return upload;
}

TransferAnswer::Cancel TransferAnswer::readCancel(const std::string& body)
{
    const std::optional<picojson::object> answer = readObject(body);
    if (!answer)
        return Cancel::Refused;
    // A code of another type is nullopt, matches none of the cases below and ends as Refused.
    const std::optional<int> code = readErrorCode(*answer, std::nullopt);
    if (code == kTransferOk)
        return Cancel::Cancelled;
    if (code == kTransferNotFound)
        return Cancel::NoSuchTransfer;
    if (code == kTransferTakenOver)
        return Cancel::TakenOver;
    return Cancel::Refused;
}

TransferAnswer::LookUp TransferAnswer::readLookUp(const std::string& body)
{
    LookUp lookUp;
    const std::optional<picojson::object> answer = readObject(body);
    if (!answer)
        return lookUp;
    // Reading through the optional is sound because the fallback 0 leaves no way to nullopt. The
    // path may still be "" beside a code of 0, so the caller has to look at both.
    lookUp.errorCode = *readErrorCode(*answer, 0);
    lookUp.path = readText(*answer, "path");
    return lookUp;
}

bool TransferAnswer::readFinish(const std::string& body)
{
    const std::optional<picojson::object> answer = readObject(body);
    return answer && hasErrorCodeZero(*answer);
}

} // namespace tama
