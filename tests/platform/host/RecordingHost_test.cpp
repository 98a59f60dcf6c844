/*
 * Tests the host that other tests use in place of a phone: it writes down the calls it gets, gives
 * answers chosen in advance and sends results back on request. SetUp installs it in the bridge and
 * keeps a plain pointer, so a test can make calls through the bridge and look at the host
 * directly. Results sent with sendToGame() arrive at the next step, as they do from a real host.
 */
#include "HostTestSupport.h"

#include "host/HostMethods.h"
#include "host/RecordingHost.h"

#include <memory>

using namespace platform;

namespace {

class RecordingHostTest : public HostTest {
protected:
    // The base SetUp clears the bridge's host, so it has to run first; in the other order it would
    // destroy the host just installed and leave `host` dangling.
    void SetUp() override
    {
        HostTest::SetUp();
        auto owned = std::make_unique<RecordingHost>();
        host = owned.get();
        HostBridge::getInstance().setHost(std::move(owned));
    }

    static std::optional<HostValue> call(const HostMethod& method, HostArgs args = {})
    {
        return HostBridge::getInstance().callStaticMethod(method.name, method.signature, args);
    }

    RecordingHost* host = nullptr; // owned by the bridge
};

TEST_F(RecordingHostTest, WritesDownEveryCallInOrderWithItsArguments)
{
    using namespace host_methods;
    call(kShowLocalNotification, {std::string("One day"), 86400, 2});
    call(kSendScreen, {std::string("MAIN")});
    call(kCancelLocalNotification, {2});
    call(kCancelLocalNotification, {3});

    const std::vector<HostCallRecord>& calls = host->getCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "showLocalNotification");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;II)V");
    // Compares types as well as values, so the numbers must have been kept as ints and the text as
    // a string.
    EXPECT_EQ(calls[0].args, (HostArgs{std::string("One day"), 86400, 2}));
    EXPECT_TRUE(calls[0].isKnown);
    EXPECT_EQ(calls[1].method, "sendScreen");

    std::vector<HostCallRecord> cancels = host->getCallsTo("cancelLocalNotification");
    ASSERT_EQ(cancels.size(), 2u);
    // getCallsTo() keeps the order of the calls, so the second cancel is the one for id 3.
    EXPECT_EQ(cancels[1].args, (HostArgs{3}));
    EXPECT_EQ(host->getCallCount("openUrl"), 0u);

    host->clearCalls();
    EXPECT_TRUE(host->getCalls().empty());
}

TEST_F(RecordingHostTest, AnswersWhatTheTestSetsAndNothingReadyByDefault)
{
    using namespace host_methods;
    EXPECT_EQ(call(kIsRewardVideoReady), HostValue(false));
    EXPECT_TRUE(host->setAnswer(kIsRewardVideoReady.name, kIsRewardVideoReady.signature, true));
    EXPECT_EQ(call(kIsRewardVideoReady), HostValue(true));

    // The method answers with a boolean, so the int 1 is refused. Neither this nor the unknown
    // name below may disturb the answer set before, which is still true afterwards.
    EXPECT_FALSE(host->setAnswer(kIsRewardVideoReady.name, kIsRewardVideoReady.signature, 1));
    EXPECT_FALSE(host->setAnswer("isVideoReady", "()Z", true));
    EXPECT_EQ(call(kIsRewardVideoReady), HostValue(true));
    EXPECT_EQ(call(kShowAd), HostValue(std::monostate{}));
}

TEST_F(RecordingHostTest, ATestPlaysThePhoneSideThroughTheMainThread)
{
    listenFor("onRewardVideoResult", "(I)V");
    listenFor("onTweeted", "()V");
    host->sendToGame("onRewardVideoResult", "(I)V", {5});
    host->sendToGame("onTweeted", "()V");
    // Nothing is delivered inside sendToGame() itself, so a test must step before it looks for the
    // effect.
    EXPECT_TRUE(received.empty());
    step();
    EXPECT_EQ(received, (std::vector<std::string>{"onRewardVideoResult(5)", "onTweeted"}));
}

} // namespace
