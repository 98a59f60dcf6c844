#pragma once

#include "protocol/Json.h"

#include <optional>
#include <string>

namespace tama {

// The "error_code" member of every transfer answer. The game reads 0, 2, 8, 9 and 10 by number
// (success, no such transfer, taken over by another device, server busy, expired) and treats any
// other value as "the code or the number is wrong"; the others only help an operator reading the
// answers.
enum TransferCode : int {
    kTransferOk = 0,
    kTransferBadRequest = 1,   // malformed request or upload that is no usable save archive
    kTransferNotFound = 2,     // no such transfer or address
    kTransferTooLarge = 3,     // upload over the size limits
    kTransferUnauthorized = 4, // missing or wrong app token
    kTransferServerError = 5,  // storage failure on the server
    kTransferTakenOver = 8,    // another device has finished the transfer
    kTransferBusy = 9,         // the index is locked by someone else; try again
    kTransferExpired = 10,     // the upload is older than the retention period
};

// The data-transfer server's answers: the JSON bodies the server writes and how the game reads
// them. A body is usable when it is one JSON value (nothing after it but white space) and that
// value is an object. Stateless.
class TransferAnswer {
public:
    // "error_code" when the member is absent or null.
    static constexpr int kNoErrorCode = -1;

    // The bodies as the server writes them, members in name order and no white space:
    // {"error_code":n}, an upload's {"error_code":0,"id":…,"key":…} and a look-up's
    // {"error_code":0,"path":…}.
    static std::string codeBody(int errorCode);
    static std::string uploadBody(const std::string& id, const std::string& key);
    static std::string lookUpBody(const std::string& path);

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

    // "error_code" present and 0.
    static bool readFinish(const std::string& body);
};

} // namespace tama
