/*
 * Checks how JSON answers about a transfer are read and written. Most tests feed literal bodies to
 * the readers, covering missing members, null, wrong types, fractions and text that is no JSON
 * object. The last test passes the output of the body builders to the readers, so both sides have
 * to agree on member names and codes. The readers share one rule for numeric codes: the fraction
 * is dropped before the value is compared.
 */
#include "protocol/TransferAnswer.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using tama::TransferAnswer;

// Pairs one body with the two results it gives, depending on the fallback passed for a code that
// is not a number.
struct ErrorCodeCase {
    const char* body;
    std::optional<int> elsewhere; // upload, cancel, finish: another type is a failure
    int lookUp;                   // look-up: another type counts as 0
};

TEST(TransferAnswer, ErrorCodeReadsAbsentAndNullAsMinusOneAndTruncatesNumbers)
{
    // Absent and null give -1 under either fallback, so they cannot pass for success. Truncation
    // goes toward zero: -0.5 becomes 0 and -10.7 becomes -10. A value beyond the int range such as
    // 1e300 is clamped to INT_MAX, as converting it directly would be undefined.
    const ErrorCodeCase cases[] = {
        {R"({})", -1, -1},
        {R"({"error_code": null})", -1, -1},
        {R"({"error_code": 0})", 0, 0},
        {R"({"error_code": 8})", 8, 8},
        {R"({"error_code": 9.99})", 9, 9},
        {R"({"error_code": -0.5})", 0, 0},
        {R"({"error_code": -10.7})", -10, -10},
        {R"({"error_code": 1e300})", INT_MAX, INT_MAX},
        {R"({"error_code": "0"})", std::nullopt, 0},
        {R"({"error_code": true})", std::nullopt, 0},
        {R"({"error_code": [0]})", std::nullopt, 0},
        {R"({"error_code": {"code": 9}})", std::nullopt, 0},
    };
    for (const ErrorCodeCase& c : cases) {
        SCOPED_TRACE(c.body);
        const std::optional<picojson::object> answer = TransferAnswer::readObject(c.body);
        // Fatal, because the optional is dereferenced below.
        ASSERT_TRUE(answer);
        // The second argument is returned only for a value of another type. For the text "0" this
        // call gives nullopt and the next one gives 0.
        EXPECT_EQ(TransferAnswer::readErrorCode(*answer, std::nullopt), c.elsewhere);
        EXPECT_EQ(TransferAnswer::readErrorCode(*answer, 0), c.lookUp);
    }
}

TEST(TransferAnswer, OnlyAnObjectIsAUsableBody)
{
    // Valid JSON of another kind is refused just like broken text, and so is an object that is cut
    // short or followed by more text. 1e400 exceeds the range of a double and spoils the whole
    // body, while 1e300 is still readable.
    for (const char* body : {"", "   ", "not json", "[]", "0", "\"text\"", "null", R"({"error_code": 0} trailing)",
                             R"({"error_code": 0)", R"({"error_code": 1e400})"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(TransferAnswer::readObject(body));
    }
    EXPECT_TRUE(TransferAnswer::readObject(R"({"error_code": 0})"));
}

// Each failing row departs from a good answer in one respect or is no object at all. Both id and
// key must be non-empty strings, so the numbers 12 and 123 are refused and not converted. An error
// code of 0.4 truncates to 0 and still succeeds.
TEST(TransferAnswer, AnUploadSucceedsOnlyWithIdKeyAndErrorCodeZero)
{
    struct Case {
        const char* body;
        bool succeeded;
    } const cases[] = {
        {R"({"id": "abc234", "key": "0123456789", "error_code": 0})", true},
        {R"({"id": "abc234", "key": "0123456789", "error_code": 0.4})", true},
        {R"({"id": "abc234", "error_code": 0})", false},
        {R"({"key": "0123456789", "error_code": 0})", false},
        {R"({"id": "abc234", "key": "0123456789"})", false},
        {R"({"id": "abc234", "key": "0123456789", "error_code": null})", false},
        {R"({"id": null, "key": "0123456789", "error_code": 0})", false},
        {R"({"id": "abc234", "key": null, "error_code": 0})", false},
        {R"({"id": 12, "key": "0123456789", "error_code": 0})", false},
        {R"({"id": "abc234", "key": 123, "error_code": 0})", false},
        {R"({"id": "abc234", "key": "0123456789", "error_code": "0"})", false},
        {R"({"id": "abc234", "key": "0123456789", "error_code": 5})", false},
        {R"({"id": "", "key": "0123456789", "error_code": 0})", false},
        {R"({"id": "abc234", "key": "", "error_code": 0})", false},
        {R"(["abc234", "0123456789", 0])", false},
        {"<html>busy</html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const TransferAnswer::Upload upload = TransferAnswer::readUpload(c.body);
        EXPECT_EQ(upload.succeeded, c.succeeded);
        // The id and key are compared only after success; the test expects nothing of them after a
        // failure.
        if (c.succeeded) {
            EXPECT_EQ(upload.id, "abc234");
            EXPECT_EQ(upload.key, "0123456789");
        }
    }
}

// Reads each body both ways. Finishing has one good outcome, code 0, whereas cancelling also tells
// 2 and 8 apart from other failures.
TEST(TransferAnswer, CancelAndFinishReadZeroTwoEightAndEverythingElse)
{
    using Cancel = TransferAnswer::Cancel;
    // Fractions truncate first, so 8.5 counts as 8 and 2.9 as 2. A quoted number is another type
    // and gives Refused, even for "2" and "8", and an absent code reads as -1, which is Refused
    // too.
    struct Case {
        const char* body;
        Cancel cancel;
        bool finished;
    } const cases[] = {
        {R"({"error_code": 0})", Cancel::Cancelled, true},
        {R"({"error_code": 8})", Cancel::TakenOver, false},
        {R"({"error_code": 8.5})", Cancel::TakenOver, false},
        {R"({"error_code": 2})", Cancel::NoSuchTransfer, false},
        {R"({"error_code": 2.9})", Cancel::NoSuchTransfer, false},
        {R"({"error_code": "2"})", Cancel::Refused, false},
        {R"({"error_code": 3})", Cancel::Refused, false},
        {R"({"error_code": -1})", Cancel::Refused, false},
        {R"({})", Cancel::Refused, false},
        {R"({"error_code": null})", Cancel::Refused, false},
        {R"({"error_code": "0"})", Cancel::Refused, false},
        {R"({"error_code": "8"})", Cancel::Refused, false},
        {R"({"error_code": false})", Cancel::Refused, false},
        {"", Cancel::Refused, false},
        {"[0]", Cancel::Refused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(TransferAnswer::readCancel(c.body), c.cancel);
        EXPECT_EQ(TransferAnswer::readFinish(c.body), c.finished);
    }
}

TEST(TransferAnswer, TheServersBodiesAreWhatTheGameReadsBack)
{
    // Byte for byte what the server has always answered: members in name order, no white space.
    EXPECT_EQ(TransferAnswer::codeBody(tama::kTransferBusy), R"({"error_code":9})");
    EXPECT_EQ(TransferAnswer::uploadBody("abc234", "0123456789"), R"({"error_code":0,"id":"abc234","key":"0123456789"})");
    // The slash is written plainly, although JSON would also allow it with a backslash in front. A
    // changed serializer could differ here and still produce valid JSON.
    EXPECT_EQ(TransferAnswer::lookUpBody("ab/cdef"), R"({"error_code":0,"path":"ab/cdef"})");

    // Feeds the builder's output straight to the reader, so a member renamed on one side only
    // would fail here.
    const TransferAnswer::Upload upload = TransferAnswer::readUpload(TransferAnswer::uploadBody("abc234", "0123456789"));
    EXPECT_TRUE(upload.succeeded);
    EXPECT_EQ(upload.id, "abc234");
    EXPECT_EQ(upload.key, "0123456789");
    const TransferAnswer::LookUp lookUp = TransferAnswer::readLookUp(TransferAnswer::lookUpBody("ab/cdef"));
    EXPECT_TRUE(lookUp.isUsable());
    EXPECT_EQ(lookUp.path, "ab/cdef");
    // Ties the named codes to the outcomes that the table above expects for 0, 2 and 8.
    EXPECT_TRUE(TransferAnswer::readFinish(TransferAnswer::codeBody(tama::kTransferOk)));
    EXPECT_EQ(TransferAnswer::readCancel(TransferAnswer::codeBody(tama::kTransferNotFound)), TransferAnswer::Cancel::NoSuchTransfer);
    EXPECT_EQ(TransferAnswer::readCancel(TransferAnswer::codeBody(tama::kTransferTakenOver)), TransferAnswer::Cancel::TakenOver);
    // A look-up passes the code itself on, so its caller can tell an expired transfer from other
    // failures.
    EXPECT_EQ(TransferAnswer::readLookUp(TransferAnswer::codeBody(tama::kTransferExpired)).errorCode, tama::kTransferExpired);

    // A text that needs escaping still reads back as it was written.
    const std::string awkward = std::string("q\"b\\s\n\t") + '\x01' + "/\xe7\x8c\xab";
    // The text holds a quote and a backslash, which would break the string if written raw, and
    // control characters, which JSON forbids unescaped. The slash and the multi-byte UTF-8
    // character must come back unchanged as well. Using it for both id and key checks the two
    // members alike.
    const TransferAnswer::Upload escaped = TransferAnswer::readUpload(TransferAnswer::uploadBody(awkward, awkward));
    EXPECT_TRUE(escaped.succeeded);
    EXPECT_EQ(escaped.id, awkward);
    EXPECT_EQ(escaped.key, awkward);
}

} // namespace
