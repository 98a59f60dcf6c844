#pragma once

#include "protocol/Json.h"

#include <optional>
#include <string>

namespace engine {
class HttpResponse;
} // namespace engine

// How the game reads the transfer server's answers. A body is usable when it is one JSON value
// (nothing after it but white space) and that value is an object; whether the HTTP client reported success is the caller's first
// question (connectionFailureText). Stateless.
class DataTransferAnswer {
public:
    // "error_code" when the member is absent or null.
    static constexpr int kNoErrorCode = -1;
    static constexpr int kNoSuchTransfer = 2;
    static constexpr int kTakenOver = 8;
    static constexpr int kBusy = 9;
    static constexpr int kExpired = 10;

    // The text id for a request that did not succeed: 50 (cannot connect) for no response or
    // response code -1, 51 (server error) for any other failure.
    static int connectionFailureText(const engine::HttpResponse* response);

    // The body as an object; nullopt when it does not parse or is not an object.
    static std::optional<picojson::object> readObject(const std::string& body);
    // "error_code" as an integer: absent or null -1, a number truncated toward zero (clamped to
    // the int range); a value of another type gives `otherType`, nullopt meaning that the answer
    // is a failure.
    static std::optional<int> readErrorCode(const picojson::object& answer, std::optional<int> otherType);

    struct Upload {
        bool succeeded = false;
        std::string id;
        std::string key;
    };
    // Succeeded when "id" and "key" are non-empty texts and "error_code" is present and 0. An
    // empty id or key would leave a transfer that is not pending (no lock, a code nobody can
    // type) while the data waits on the server, so it counts as a failure too.
    static Upload readUpload(const std::string& body);

    enum class Cancel { Cancelled, NoSuchTransfer, TakenOver, Refused };
    // "error_code" 0 cancelled, 2 no such transfer, 8 taken over; anything else (an unusable
    // body, a wrong type) refused. A transfer the server does not know (someone with the code
    // cancelled it first, or the server forgot it) was not taken over by another device: the
    // server answers 8 for that as long as it keeps the transfer at all.
    static Cancel readCancel(const std::string& body);

    struct LookUp {
        // As read; -1 for an unusable body.
        int errorCode = kNoErrorCode;
        // "" when missing or not a text.
        std::string path;
        bool isUsable() const { return errorCode == 0 && !path.empty(); }
    };
    // Any type of "error_code" other than a number or null counts as 0.
    static LookUp readLookUp(const std::string& body);
    // The text id for a look-up that cannot be used: 53 busy (9), 54 expired (10), else 52.
    static int lookUpFailureText(int errorCode);

    // "error_code" present and 0.
    static bool readFinish(const std::string& body);
};
