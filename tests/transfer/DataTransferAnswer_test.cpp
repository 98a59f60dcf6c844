#include "transfer/DataTransferAnswer.h"

#include <engine/net/HttpRequest.h>
#include <engine/net/HttpResponse.h>

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

struct ErrorCodeCase {
    const char* body;
    std::optional<int> elsewhere; // upload, cancel, finish: another type is a failure
    int lookUp;                   // look-up: another type counts as 0
};

TEST(DataTransferAnswer, ErrorCodeReadsAbsentAndNullAsMinusOneAndTruncatesNumbers)
{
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
        const std::optional<picojson::object> answer = DataTransferAnswer::readObject(c.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(DataTransferAnswer::readErrorCode(*answer, std::nullopt), c.elsewhere);
        EXPECT_EQ(DataTransferAnswer::readErrorCode(*answer, 0), c.lookUp);
    }
}

TEST(DataTransferAnswer, OnlyAnObjectIsAUsableBody)
{
    for (const char* body : {"", "   ", "not json", "[]", "0", "\"text\"", "null", R"({"error_code": 0} trailing)",
                             R"({"error_code": 0)", R"({"error_code": 1e400})"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(DataTransferAnswer::readObject(body));
    }
    EXPECT_TRUE(DataTransferAnswer::readObject(R"({"error_code": 0})"));
}

TEST(DataTransferAnswer, AnUploadSucceedsOnlyWithIdKeyAndErrorCodeZero)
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
        const DataTransferAnswer::Upload upload = DataTransferAnswer::readUpload(c.body);
        EXPECT_EQ(upload.succeeded, c.succeeded);
        if (c.succeeded) {
            EXPECT_EQ(upload.id, "abc234");
            EXPECT_EQ(upload.key, "0123456789");
        }
    }
}

TEST(DataTransferAnswer, CancelAndFinishReadZeroTwoEightAndEverythingElse)
{
    using Cancel = DataTransferAnswer::Cancel;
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
        EXPECT_EQ(DataTransferAnswer::readCancel(c.body), c.cancel);
        EXPECT_EQ(DataTransferAnswer::readFinish(c.body), c.finished);
    }
}

TEST(DataTransferAnswer, ALookUpNeedsErrorCodeZeroAndAPathAndNamesItsFailure)
{
    struct Case {
        const char* body;
        bool usable;
        int failureText;
    } const cases[] = {
        {R"({"path": "ab/cdef", "error_code": 0})", true, 0},
        {R"({"path": "ab/cdef", "error_code": "whatever"})", true, 0},
        {R"({"path": "ab/cdef", "error_code": true})", true, 0},
        {R"({"path": "ab/cdef"})", false, 52},
        {R"({"path": "ab/cdef", "error_code": null})", false, 52},
        {R"({"path": "", "error_code": 0})", false, 52},
        {R"({"error_code": 0})", false, 52},
        {R"({"path": 12, "error_code": 0})", false, 52},
        {R"({"path": null, "error_code": 0})", false, 52},
        {R"({"error_code": 9})", false, 53},
        {R"({"path": "ab/cdef", "error_code": 9})", false, 53},
        {R"({"error_code": 10})", false, 54},
        {R"({"error_code": 10.2})", false, 54},
        {R"({"error_code": 2})", false, 52},
        {"garbage", false, 52},
        {R"("path")", false, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const DataTransferAnswer::LookUp lookUp = DataTransferAnswer::readLookUp(c.body);
        EXPECT_EQ(lookUp.isUsable(), c.usable);
        if (!c.usable) {
            EXPECT_EQ(DataTransferAnswer::lookUpFailureText(lookUp.errorCode), c.failureText);
        }
    }
}

TEST(DataTransferAnswer, NoResponseAndNoStatusMeanNoConnectionAndAnyOtherFailureAServerError)
{
    EXPECT_EQ(DataTransferAnswer::connectionFailureText(nullptr), 50);
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    engine::RefPtr<engine::HttpResponse> response(engine::HttpResponse::create(request.get()));
    response->setResponseCode(-1);
    EXPECT_EQ(DataTransferAnswer::connectionFailureText(response.get()), 50);
    for (long status : {200L, 401L, 404L, 500L, 503L}) {
        response->setResponseCode(status);
        EXPECT_EQ(DataTransferAnswer::connectionFailureText(response.get()), 51) << status;
    }
}

} // namespace
