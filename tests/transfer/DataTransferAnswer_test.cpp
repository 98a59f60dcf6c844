/*
 * Feeds look-up bodies to tama::TransferAnswer and passes the error code it reads to
 * DataTransferAnswer, which picks the number of the text to show. A second path picks the text for
 * a request that failed as a whole, from the response object alone. Nothing here goes over a
 * network: the bodies are literals and the response is built by hand.
 */
#include "transfer/DataTransferAnswer.h"

#include "protocol/TransferAnswer.h"

#include <engine/net/HttpRequest.h>
#include <engine/net/HttpResponse.h>

#include <gtest/gtest.h>

namespace {

TEST(DataTransferAnswer, ALookUpNeedsErrorCodeZeroAndAPathAndNamesItsFailure)
{
    // An error_code that is true or a non-numeric string reads as 0 and passes, while a missing or
    // null one fails. A fraction is cut, so 10.2 gives the text of 10, which is 54.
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
        const tama::TransferAnswer::LookUp lookUp = tama::TransferAnswer::readLookUp(c.body);
        EXPECT_EQ(lookUp.isUsable(), c.usable);
        // Usable rows carry 0 in failureText only as a filler, so the text is compared for
        // failures alone.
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
    // Even 200 gives 51, because what counts is that a status arrived, not which one.
    for (long status : {200L, 401L, 404L, 500L, 503L}) {
        response->setResponseCode(status);
        EXPECT_EQ(DataTransferAnswer::connectionFailureText(response.get()), 51) << status;
    }
}

} // namespace
