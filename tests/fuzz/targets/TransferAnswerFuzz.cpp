/*
 * Runs one answer body through the readers of the transfer answers and holds their results against
 * readObject: a body that is no usable object must not pass as a finished upload, a cancelled or
 * finished transfer, or a look-up with a path. A usable object must also survive being written and
 * read again. From the look-up the control splits: a usable one goes on to the address check, and
 * another must lead to one of three failure texts.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "protocol/Settings.h"
#include "protocol/TransferAnswer.h"
#include "transfer/DataTransferAnswer.h"
#include "transfer/DataTransferRequest.h"

#include <string>

// The transfer server's answers as the game reads them: the upload, cancel, look-up and finish
// answers, and the download address built from a look-up's path. Input: the answer body.

namespace fuzz {

namespace {

constexpr const char* kName = "transfer_answer";

// The dot is left out, so ".." between the uploads folder and the suffix fails the check too. The
// percent sign is in, as it opens an encoded byte.
bool isUrlPathByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '~' || c == '%' || c == '/';
}

void checkObject(const std::string& body)
{
    const std::optional<picojson::object> answer = tama::TransferAnswer::readObject(body);
    if (!answer)
        return;
    // What the game takes from an answer must survive being written out and read again.
    const std::string again = picojson::value(*answer).serialize();
    const std::optional<picojson::object> reread = tama::TransferAnswer::readObject(again);
    // The values are compared and not the texts, because spacing is lost in writing: the seed with
    // blanks behind its object comes back without them.
    FUZZ_CHECK(kName, reread && picojson::value(*reread) == picojson::value(*answer),
               "an answer written out does not read back the same");
    // Without a fallback a code may stay empty; with the fallback 0 there must be a value. Where
    // the first reading finds a code, the fallback must not have changed it.
    const std::optional<int> strict = tama::TransferAnswer::readErrorCode(*answer, std::nullopt);
    const std::optional<int> lenient = tama::TransferAnswer::readErrorCode(*answer, 0);
    FUZZ_CHECK(kName, lenient.has_value(), "an error code read with a fallback has no value");
    FUZZ_CHECK(kName, !strict || strict == lenient, "the two readings of an error code disagree");
}

// The archive address of a usable look-up stays below the server's uploads folder: every path
// byte that could leave it ("..", "?", "#", a scheme) arrives percent-encoded.
void checkDownloadAddress(const std::string& path)
{
    // A path that is turned down here is a good outcome, not a failure: no address is built from
    // it.
    if (!DataTransferRequest::isArchivePath(path))
        return;
    const std::string url = DataTransferRequest::archiveUrl(path);
    const std::string prefix = DataTransferRequest::baseUrl() + "/uploads/";
    const std::string suffix = ".zip";
    // The length is tested first in the condition, since counting the suffix's place back from the
    // end of a shorter address could wrap round below zero. It also keeps prefix and suffix from
    // sharing bytes.
    FUZZ_CHECK(kName, url.size() >= prefix.size() + suffix.size() && url.compare(0, prefix.size(), prefix) == 0 &&
                          url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0,
               "the archive address is not below the uploads folder");
    // What is left is the encoded path alone: an address ending in "/uploads/3f/9c.zip" leaves
    // "3f/9c".
    const std::string between = url.substr(prefix.size(), url.size() - prefix.size() - suffix.size());
    for (char c : between)
        FUZZ_CHECK(kName, isUrlPathByte(c), "the archive address holds an unencoded byte");
}

} // namespace

int transferAnswer(const std::uint8_t* data, std::size_t size)
{
    // The initializer of a static runs once, on the first input; later inputs go on with the same
    // default settings.
    static const bool prepared = [] {
        prepareProcess();
        tama::Settings::getInstance().resetToDefaults();
        return true;
    }();
    (void)prepared;
    const std::string body(asText(data, size));
    const bool usable = tama::TransferAnswer::readObject(body).has_value();
    checkObject(body);

    const tama::TransferAnswer::Upload upload = tama::TransferAnswer::readUpload(body);
    // The rule holds in one direction only: success needs an id and a key, but a body with both
    // may still count as failed.
    FUZZ_CHECK(kName, !upload.succeeded || (usable && !upload.id.empty() && !upload.key.empty()),
               "an upload counted as done without a usable id and key");

    const tama::TransferAnswer::Cancel cancel = tama::TransferAnswer::readCancel(body);
    FUZZ_CHECK(kName, cancel == tama::TransferAnswer::Cancel::Refused || usable, "an unusable answer cancelled a transfer");

    const tama::TransferAnswer::LookUp lookUp = tama::TransferAnswer::readLookUp(body);
    if (!usable)
        FUZZ_CHECK(kName, lookUp.errorCode == tama::TransferAnswer::kNoErrorCode && lookUp.path.empty(),
                   "an unusable look-up answer gave a code or a path");
    if (lookUp.isUsable()) {
        checkDownloadAddress(lookUp.path);
    } else {
        // Holds for a usable object too, for example one with an error code or without a path, so
        // whatever number was read has to lead to a text.
        const int text = DataTransferAnswer::lookUpFailureText(lookUp.errorCode);
        FUZZ_CHECK(kName, text == 52 || text == 53 || text == 54, "a failed look-up has no failure text");
    }

    FUZZ_CHECK(kName, !tama::TransferAnswer::readFinish(body) || usable, "an unusable answer finished a transfer");
    return 0;
}

std::vector<std::string> transferAnswerSeeds()
{
    // Besides plain answers these hold a code far beyond the range of int, values of the wrong
    // type, a code written as a string, two objects in a row and a zero character inside a path.
    return {
        R"({"error_code":0,"id":"k7m2p9","key":"4821937506"})",
        R"({"error_code":0})",
        R"({"error_code":8})",
        R"({"error_code":9})",
        R"({"error_code":10})",
        R"({"error_code":0,"path":"3f/9c41d2e07ab85f6e1d3c"})",
        R"({"error_code":0,"path":"../../news/x?y#z"})",
        R"({"error_code":0,"path":"http://elsewhere.example/a b"})",
        R"({"error_code":1e300,"id":[],"key":{"a":null},"path":true})",
        R"({"error_code":"0","path":"ab/cd"}   )",
        R"({"error_code":null} {"error_code":0})",
        "{\"error_code\":0,\"path\":\"a\\u0000/b\"}",
        "",
    };
}

} // namespace fuzz
