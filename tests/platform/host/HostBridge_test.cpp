/*
 * Checks the bridge between game and host in both directions, and the signature strings that guard
 * it. Calls to the host return an empty optional unless name, signature and arguments all fit a
 * known method. Results for the game are queued by postToGame() and delivered by the director's
 * next step, to the native registered under the same name and signature. Desktop and recording
 * hosts are used side by side, so the rules are shown to hold for both.
 */
#include "HostTestSupport.h"

#include "engine/core/Log.h"
#include "host/DesktopHost.h"
#include "host/HostMethods.h"
#include "host/HostSignature.h"
#include "host/RecordingHost.h"

#include <filesystem>
#include <memory>
#include <thread>

using namespace platform;

namespace {

class HostBridgeTest : public HostTest {
protected:
    // The raw pointer is taken before ownership moves to the bridge, and stays valid until the
    // next setHost() call.
    DesktopHost* installDesktopHost()
    {
        DesktopHost::Config config;
        config.dataDirectory = scratch + "/data";
        config.picturesDirectory = scratch + "/pictures";
        config.launcher = [this](const std::vector<std::string>&) {
            ++launches;
            return true;
        };
        auto host = std::make_unique<DesktopHost>(config);
        DesktopHost* raw = host.get();
        HostBridge::getInstance().setHost(std::move(host));
        return raw;
    }

    int launches = 0;
};

TEST(HostSignature, ReadsTheTypesTheHostUses)
{
    std::optional<HostSignature> notification = HostSignature::parse("(Ljava/lang/String;II)V");
    ASSERT_TRUE(notification);
    using T = HostSignature::Type;
    EXPECT_EQ(notification->getArgumentTypes(), (std::vector<T>{T::String, T::Int, T::Int}));
    EXPECT_EQ(notification->getResultType(), T::Void);
    EXPECT_TRUE(notification->accepts({std::string("hi"), 10, 2}));
    EXPECT_FALSE(notification->accepts({std::string("hi"), 10}));
    // A bool is not accepted where an int is expected; the value must hold exactly the declared
    // type.
    EXPECT_FALSE(notification->accepts({std::string("hi"), true, 2}));

    std::optional<HostSignature> ready = HostSignature::parse("()Z");
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready->accepts({}));
    EXPECT_TRUE(ready->returns(false));
    // A method that returns a boolean must give one; "no value" does not count as false. The
    // default result below is false, which gives such a method an answer before anything is set.
    EXPECT_FALSE(ready->returns(std::monostate{}));
    EXPECT_EQ(ready->defaultResult(), HostValue(false));

    // Covers missing parts, void used as an argument, a class other than String, an unknown
    // letter, and extra text after the result type. The whole string has to be used up, so "(I)VV"
    // fails although it begins well.
    for (const char* bad : {"", "V", "()", "(I", "(V)V", "(Ljava/lang/Object;)V", "(I)VV", "(X)V", "I)V"})
        EXPECT_FALSE(HostSignature::parse(bad)) << bad;
}

TEST_F(HostBridgeTest, WithoutAHostEveryCallDoesNothing)
{
    // The result is an empty optional, not a false answer, so "no host" and "not ready" can be
    // told apart.
    EXPECT_FALSE(HostBridge::getInstance().callStaticMethod("isRewardVideoReady", "()Z"));
    EXPECT_FALSE(HostBridge::getInstance().callStaticMethod("showAd", "()V"));
}

TEST_F(HostBridgeTest, BothHostsHaveEveryMethodOfTheActivity)
{
    DesktopHost* desktop = installDesktopHost();
    RecordingHost recording;
    // Goes through the full table, so a method added there fails here until both hosts have it.
    // hasMethod() asks the host directly, so the recording host need not be installed.
    for (const HostMethod& method : host_methods::kAll) {
        EXPECT_TRUE(desktop->hasMethod(method.name, method.signature)) << method.name;
        EXPECT_TRUE(recording.hasMethod(method.name, method.signature)) << method.name;
    }
}

TEST_F(HostBridgeTest, UnknownMethodsAndMismatchedCallsDoNothing)
{
    struct Case {
        const char* name;
        const char* signature;
        HostArgs args;
    };
    // Each case breaks one thing only: the name, the signature, the number of arguments or their
    // types. A call that is nearly right must be refused as a whole and not be run with guessed or
    // missing values.
    const std::vector<Case> cases = {
        {"vibrate", "()V", {}},
        {"showLocalNotification", "(Ljava/lang/String;I)V", {std::string("text"), 60}}, // signature of no method
        {"showlocalnotification", "(Ljava/lang/String;II)V", {std::string("text"), 60, 2}}, // name case matters
        {"showLocalNotification", "(Ljava/lang/String;II)V", {std::string("text"), 60}}, // argument missing
        {"showLocalNotification", "(Ljava/lang/String;II)V", {60, std::string("text"), 2}}, // wrong types
        {"addImageToGallery", "(Ljava/lang/String;)V", {true}},
        {"sendScreen", "not a signature", {std::string("MAIN")}},
    };

    DesktopHost* desktop = installDesktopHost();
    for (const Case& c : cases)
        EXPECT_FALSE(HostBridge::getInstance().callStaticMethod(c.name, c.signature, c.args)) << c.name << c.signature;
    // A refused call must leave no trace: nothing scheduled, no pictures folder and no analytics
    // log.
    EXPECT_TRUE(desktop->getScheduledNotifications().empty());
    EXPECT_FALSE(std::filesystem::exists(scratch + "/pictures"));
    EXPECT_FALSE(std::filesystem::exists(desktop->getAnalyticsLogPath()));

    auto recording = std::make_unique<RecordingHost>();
    RecordingHost* recorder = recording.get();
    HostBridge::getInstance().setHost(std::move(recording));
    for (const Case& c : cases)
        EXPECT_FALSE(HostBridge::getInstance().callStaticMethod(c.name, c.signature, c.args)) << c.name;
    // Written down all the same, marked as having done nothing.
    ASSERT_EQ(recorder->getCalls().size(), cases.size());
    for (const HostCallRecord& call : recorder->getCalls())
        EXPECT_FALSE(call.isKnown) << call.method;
    // Three of the cases use this exact name, yet the count is 0, because getCallCount() leaves
    // out calls that were not known.
    EXPECT_EQ(recorder->getCallCount("showLocalNotification"), 0u);
}

TEST_F(HostBridgeTest, ResultsReachTheGameOnTheNextStepEvenFromAnotherThread)
{
    listenFor("onRewardVideoResult", "(I)V");
    listenFor("onTweeted", "()V");
    HostBridge::getInstance().setHost(std::make_unique<RecordingHost>());

    HostBridge::getInstance().postToGame("onRewardVideoResult", "(I)V", {5});
    // Joined before the step, so the second result is surely queued by then and the order is
    // fixed: first 5, then onTweeted.
    std::thread([] { HostBridge::getInstance().postToGame("onTweeted", "()V"); }).join();
    EXPECT_TRUE(received.empty()) << "results are never delivered inside the host's call";

    step();
    EXPECT_EQ(received, (std::vector<std::string>{"onRewardVideoResult(5)", "onTweeted"}));
}

TEST_F(HostBridgeTest, ResultsTheGameCannotTakeAreDropped)
{
    listenFor("onRewardVideoResult", "(I)V");
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });

    // Three misfits: a name nobody registered, a string where an int is declared, and a known name
    // with another signature. Each is dropped with one log line. The fourth is correct and must
    // still arrive, so one bad result does not block those after it.
    HostBridge::getInstance().postToGame("onUnknownResult", "(I)V", {1});
    HostBridge::getInstance().postToGame("onRewardVideoResult", "(I)V", {std::string("five")});
    HostBridge::getInstance().postToGame("onRewardVideoResult", "()V");
    HostBridge::getInstance().postToGame("onRewardVideoResult", "(I)V", {7});
    step();
    // Put back only after the step, so lines are caught whether a result is refused when it is
    // posted or when it is delivered.
    engine::setLogSink(previous);

    EXPECT_EQ(received, (std::vector<std::string>{"onRewardVideoResult(7)"}));
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(HostBridgeTest, AReplacedHostNeverReachesTheGame)
{
    listenFor("onRewardVideoResult", "(I)V");
    auto first = std::make_unique<RecordingHost>();
    RecordingHost* old = first.get();
    HostBridge::getInstance().setHost(std::move(first));
    // Queued but not yet delivered when the host is replaced. It must be dropped with its sender,
    // or the game would get an answer from a host that is gone. `old` may not be used after the
    // next line.
    old->sendToGame("onRewardVideoResult", "(I)V", {5});
    HostBridge::getInstance().setHost(std::make_unique<RecordingHost>());
    step();
    EXPECT_TRUE(received.empty());
}

TEST_F(HostBridgeTest, RegisteringANativeAgainReplacesIt)
{
    int first = 0;
    int second = 0;
    HostBridge::getInstance().registerNativeMethod("onShared", "()V", [&first](const HostArgs&) { ++first; });
    // Same name and signature, so this handler takes the place of the first. If both were kept,
    // one result would be handled twice.
    HostBridge::getInstance().registerNativeMethod("onShared", "()V", [&second](const HostArgs&) { ++second; });
    HostBridge::getInstance().postToGame("onShared", "()V");
    step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

} // namespace
