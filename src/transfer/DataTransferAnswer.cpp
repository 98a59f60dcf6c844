#include "transfer/DataTransferAnswer.h"

#include "protocol/Json.h"

#include <engine/net/HttpResponse.h>

#include <algorithm>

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
    return DataTransferAnswer::readErrorCode(answer, std::nullopt) == 0;
}

} // namespace

int DataTransferAnswer::connectionFailureText(const engine::HttpResponse* response)
{
    if (!response || response->getResponseCode() == -1)
        return 50;
    return 51;
}

std::optional<picojson::object> DataTransferAnswer::readObject(const std::string& body)
{
    picojson::value value;
    std::size_t end = 0;
    if (!tama::parseJson(body, value, &end) || !value.is<picojson::object>())
        return std::nullopt;
    // One value and nothing after it but white space.
    if (std::any_of(body.begin() + static_cast<std::ptrdiff_t>(end), body.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }))
        return std::nullopt;
    return value.get<picojson::object>();
}

std::optional<int> DataTransferAnswer::readErrorCode(const picojson::object& answer, std::optional<int> otherType)
{
    const auto member = answer.find(kErrorCode);
    if (member == answer.end() || member->second.is<picojson::null>())
        return kNoErrorCode;
    if (tama::isJsonNumber(member->second))
        return tama::jsonToInt(member->second);
    return otherType;
}

DataTransferAnswer::Upload DataTransferAnswer::readUpload(const std::string& body)
{
    Upload upload;
    const std::optional<picojson::object> answer = readObject(body);
    if (!answer)
        return upload;
    const std::string id = readText(*answer, "id");
    const std::string key = readText(*answer, "key");
    if (id.empty() || key.empty() || !hasErrorCodeZero(*answer))
        return upload;
    upload.succeeded = true;
    upload.id = id;
    upload.key = key;
    return upload;
}

DataTransferAnswer::Cancel DataTransferAnswer::readCancel(const std::string& body)
{
    const std::optional<picojson::object> answer = readObject(body);
    if (!answer)
        return Cancel::Refused;
    const std::optional<int> code = readErrorCode(*answer, std::nullopt);
    if (code == 0)
        return Cancel::Cancelled;
    if (code == kNoSuchTransfer)
        return Cancel::NoSuchTransfer;
    if (code == kTakenOver)
        return Cancel::TakenOver;
    return Cancel::Refused;
}

DataTransferAnswer::LookUp DataTransferAnswer::readLookUp(const std::string& body)
{
    LookUp lookUp;
    const std::optional<picojson::object> answer = readObject(body);
    if (!answer)
        return lookUp;
    lookUp.errorCode = *readErrorCode(*answer, 0);
    lookUp.path = readText(*answer, "path");
    return lookUp;
}

int DataTransferAnswer::lookUpFailureText(int errorCode)
{
    if (errorCode == kBusy)
        return 53;
    if (errorCode == kExpired)
        return 54;
    return 52;
}

bool DataTransferAnswer::readFinish(const std::string& body)
{
    const std::optional<picojson::object> answer = readObject(body);
    return answer && hasErrorCodeZero(*answer);
}
