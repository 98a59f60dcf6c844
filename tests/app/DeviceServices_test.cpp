/*
 * Checks the game's device helpers in both directions: the call each one sends to the host, and
 * the results the host sends back to a waiting callback. A RecordingHost sits on the bridge and
 * keeps the outgoing calls, while hostSends plays an incoming one and steps the Director so that
 * it is delivered. The callback classes write their results and their own deletion into one
 * journal, so a single comparison covers values, order and lifetime. The final test puts a
 * DesktopHost on the bridge instead and lets its reward video run through stepped frames.
 */
#include "app/AdmobHelper.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/HostNatives.h"
#include "app/LocalNotification.h"
#include "app/MaioHelper.h"
#include "app/NativeUtility.h"
#include "app/ShareHelper.h"
#include "app/VideoAdHelper.h"

#include <engine/scene/Director.h>
#include <host/DesktopHost.h>
#include <host/HostBridge.h>
#include <host/HostMethods.h>
#include <host/RecordingHost.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::HostArgs;
using platform::HostBridge;
using platform::RecordingHost;
namespace natives = platform::game_natives;

// Every callback below writes what happens to it into one shared journal: "A:5" for a result,
// "A tweeted", "~A" when deleted.
using Journal = std::vector<std::string>;

// Takes an optional action that runs inside the result call, so a test can start another request
// while this callback is still executing. The journal must outlive the object, because the
// destructor writes to it too.
class RecordedVideo : public tama::RewardVideoCallback {
public:
    RecordedVideo(Journal& journal, std::string name, std::function<void(int)> onCall = {})
        : m_journal(journal), m_name(std::move(name)), m_onCall(std::move(onCall)) {}
    ~RecordedVideo() override { m_journal.push_back("~" + m_name); }
    void onResult(tama::_rewardVideoResultType result) override
    {
        // Written before the action runs, so the result comes first in the journal and anything
        // the action causes, such as a deletion, comes after it.
        m_journal.push_back(m_name + ":" + std::to_string(result));
        if (m_onCall)
            m_onCall(result);
        // Touches the object after the call: a callback deleted during its own call is caught.
        ++m_resultCount;
    }

private:
    // Refers to the fixture's journal, which still exists when TearDown empties the slots.
    Journal& m_journal;
    std::string m_name;
    std::function<void(int)> m_onCall;
    int m_resultCount = 0;
};

// Counterpart of RecordedVideo for the second video kind, with the same entry format: result 9 for
// "M" reads "M:9".
class RecordedMaio : public tama::MaioVideoAdCallback {
public:
    RecordedMaio(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~RecordedMaio() override { m_journal.push_back("~" + m_name); }
    void onResult(tama::_maioResultType result) override { m_journal.push_back(m_name + ":" + std::to_string(result)); }

private:
    Journal& m_journal;
    std::string m_name;
};

// A tweet result carries no value, so the entry is a fixed text. A result delivered twice would
// show as two equal entries.
class RecordedTweet : public tama::NativeUtilityTweetCallback {
public:
    RecordedTweet(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~RecordedTweet() override { m_journal.push_back("~" + m_name); }
    void onTweeted() override { m_journal.push_back(m_name + " tweeted"); }

private:
    Journal& m_journal;
    std::string m_name;
};

class RecordedShare : public tama::ShareCallback {
public:
    RecordedShare(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~RecordedShare() override { m_journal.push_back("~" + m_name); }
    void onShared() override { m_journal.push_back(m_name + " shared"); }

private:
    Journal& m_journal;
    std::string m_name;
};

// The button number is written as it arrives: 2 for "D" becomes "D:2".
class RecordedAlert : public tama::AlertBoxCallback {
public:
    RecordedAlert(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~RecordedAlert() override { m_journal.push_back("~" + m_name); }
    void onResult(int button) override { m_journal.push_back(m_name + ":" + std::to_string(button)); }

private:
    Journal& m_journal;
    std::string m_name;
};

// A recording host on the bridge, the game's natives installed, no callback pending.
class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Director and the bridge are shared by the whole process, so state from an earlier
        // test is dropped before the new host goes in.
        engine::Director::getInstance().reset();
        HostBridge::getInstance().unregisterNativeMethods();
        auto recording = std::make_unique<RecordingHost>();
        // Taken before the move, because the bridge receives the ownership and the unique_ptr is
        // empty afterwards.
        host = recording.get();
        HostBridge::getInstance().setHost(std::move(recording));
        tama::HostNatives::install();
    }
    void TearDown() override
    {
        // Done while the journal still exists, because the destructor of a pending callback writes
        // to it.
        clearSlots();
        HostBridge::getInstance().setHost(nullptr);
        HostBridge::getInstance().unregisterNativeMethods();
        engine::Director::getInstance().reset();
    }
    // The slots are reached through static calls and so outlast a fixture. A callback left in one
    // would keep a reference to the journal of a finished test.
    static void clearSlots()
    {
        tama::VideoAdHelper::clearCallback();
        tama::MaioHelper::clearCallback();
        tama::NativeUtility::clearCallbacks();
        tama::ShareHelper::clearCallback();
    }

    // The host calls the game; the result arrives at the next frame, on the main thread.
    void hostSends(const platform::HostMethod& native, HostArgs args = {})
    {
        // Needs the recording host, so a test that has set the host pointer to nullptr cannot use
        // this.
        host->sendToGame(native.name, native.signature, std::move(args));
        engine::Director::getInstance().step(1.0f / 60.0f);
    }

    // Set to nullptr by the tests that take the recording host off the bridge, since it must not
    // be used once the bridge has let the object go.
    RecordingHost* host = nullptr; // owned by the bridge
    Journal journal;
};

// One row: the helper call to make, and the method name, signature and arguments the host must
// have recorded afterwards. Signatures use the JNI notation: "(Ljava/lang/String;II)V" takes a
// string and two ints and returns nothing, "()Z" takes nothing and returns a boolean.
struct HostCallCase {
    const char* label;
    std::function<void()> call;
    const char* method;
    const char* signature;
    HostArgs args;
};

// Each row runs against an emptied recording and must produce exactly one call. Several helpers
// end in the same host method: tweet, share and shareToLine all arrive as "share" with a text and
// a path. The rows that expect a callback pass nullptr, so the call must go out even when nobody
// waits for the result.
TEST_F(DeviceServicesTest, EveryHelperCallsItsHostMethodByNameAndSignature)
{
    // What the host gets where the game has no text: an empty string in the argument's place. The
    // two null texts of a tweet therefore still arrive as two arguments.
    const std::string none;
    const HostCallCase cases[] = {
        {"notification", [] { tama::LocalNotification::show("夕方です", 7200, 3); }, "showLocalNotification",
         "(Ljava/lang/String;II)V", {std::string("夕方です"), 7200, 3}},
        {"cancel", [] { tama::LocalNotification::cancel(6); }, "cancelLocalNotification", "(I)V", {6}},
        {"banner", [] { tama::AdmobHelper::showAd(); }, "showAd", "()V", {}},
        {"hide banner", [] { tama::AdmobHelper::hideAd(); }, "hideAd", "()V", {}},
        {"interstitial", [] { tama::AdmobHelper::showInterstitialAd(); }, "showInterstitialAd", "()V", {}},
        {"video ready", [] { (void)tama::VideoAdHelper::isRewardVideoReady(); }, "isRewardVideoReady", "()Z", {}},
        {"reward video", [] { tama::VideoAdHelper::showRewardVideoAd(nullptr); }, "showRewardVideoAd", "()V", {}},
        {"video ad", [] { tama::MaioHelper::showVideoAd(nullptr); }, "showVideoAd", "()V", {}},
        {"tweet", [] { tama::NativeUtility::tweet("text", "/tmp/1.png", nullptr); }, "share",
         "(Ljava/lang/String;Ljava/lang/String;)V", {std::string("text"), std::string("/tmp/1.png")}},
        {"tweet without texts", [] { tama::NativeUtility::tweet(nullptr, nullptr, nullptr); }, "share",
         "(Ljava/lang/String;Ljava/lang/String;)V", {none, none}},
        {"open url", [] { tama::NativeUtility::openUrl("https://example.com/"); }, "openUrl", "(Ljava/lang/String;)V",
         {std::string("https://example.com/")}},
        {"auto lock", [] { tama::NativeUtility::setAutoLock(false); }, "setAutoLock", "(Z)V", {false}},
        {"alert", [] { tama::NativeUtility::showAlert({"t", "m", "ok", "no", ""}, nullptr); }, "showAlert",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("t"), std::string("m"), std::string("ok"), std::string("no"), none}},
        {"share", [] { tama::ShareHelper::share("s", "/p.png", nullptr); }, "share",
         "(Ljava/lang/String;Ljava/lang/String;)V", {std::string("s"), std::string("/p.png")}},
        {"share to line", [] { tama::ShareHelper::shareToLine("s", "/p.png", nullptr); }, "share",
         "(Ljava/lang/String;Ljava/lang/String;)V", {std::string("s"), std::string("/p.png")}},
        {"gallery", [] { tama::ShareHelper::shareToLocal("/p.png"); }, "addImageToGallery", "(Ljava/lang/String;)V",
         {std::string("/p.png")}},
        {"screen", [] { tama::GoogleAnalyticsTracker::sendScreen("MAIN"); }, "sendScreen", "(Ljava/lang/String;)V",
         {std::string("MAIN")}},
        {"event", [] { tama::GoogleAnalyticsTracker::sendEvent("field", "land", "3"); }, "sendEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("field"), std::string("land"), std::string("3")}},
    };
    for (const HostCallCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the count below would include the calls of the rows before.
        host->clearCalls();
        c.call();
        // An ASSERT, because element 0 is read next and an empty recording has none.
        ASSERT_EQ(host->getCalls().size(), 1u);
        const platform::HostCallRecord& call = host->getCalls()[0];
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.signature, c.signature);
        EXPECT_EQ(call.args, c.args);
        EXPECT_TRUE(call.isKnown);
    }

    // setup makes no host call at all, so it cannot be a row of the table, where one call is
    // required.
    host->clearCalls();
    tama::GoogleAnalyticsTracker::setup();
    EXPECT_TRUE(host->getCalls().empty());
}

// Walks through three states: a host with no answer set gives false, a host told to answer true
// gives true, and no host at all gives false again.
TEST_F(DeviceServicesTest, RewardVideoReadinessIsTheHostsAnswerAndFalseWithoutOne)
{
    EXPECT_FALSE(tama::VideoAdHelper::isRewardVideoReady());
    ASSERT_TRUE(host->setAnswer("isRewardVideoReady", "()Z", true));
    EXPECT_TRUE(tama::VideoAdHelper::isRewardVideoReady());

    HostBridge::getInstance().setHost(nullptr);
    // The bridge has given up the recording host, so the fixture's pointer is cleared with it.
    host = nullptr;
    EXPECT_FALSE(tama::VideoAdHelper::isRewardVideoReady());
    // Without a host every helper does nothing, and nothing breaks.
    tama::LocalNotification::show("x", 1, 1);
    tama::NativeUtility::openUrl(nullptr);
    tama::VideoAdHelper::showRewardVideoAd(new RecordedVideo(journal, "A"));
    // The request is registered even though no host can answer it. The callback stays pending
    // until TearDown clears the slot.
    EXPECT_NE(tama::VideoAdHelper::getCallback(), nullptr);
}

// The flag changes with the helper's own calls; the host sends nothing back in this test.
TEST_F(DeviceServicesTest, BannerFlagFollowsShowAndHide)
{
    // Hiding first also puts the flag into a known state, because nothing in SetUp resets it and
    // other tests show and hide the banner too.
    tama::AdmobHelper::hideAd();
    EXPECT_FALSE(tama::AdmobHelper::isAdShown());
    tama::AdmobHelper::showAd();
    EXPECT_TRUE(tama::AdmobHelper::isAdShown());
    tama::AdmobHelper::hideAd();
    EXPECT_FALSE(tama::AdmobHelper::isAdShown());
}

// Codes 3 and 5 are passed on and leave the callback in its slot. Code 0 is final: it is passed on
// first, then the callback is deleted and the slot emptied, which gives "A:0" followed by "~A".
TEST_F(DeviceServicesTest, RewardVideoCallbackHearsEveryResultUntilAFinalOne)
{
    tama::VideoAdHelper::showRewardVideoAd(new RecordedVideo(journal, "A"));
    hostSends(natives::kOnRewardVideoResult, {3});
    hostSends(natives::kOnRewardVideoResult, {5});
    EXPECT_EQ(journal, (Journal{"A:3", "A:5"}));
    EXPECT_NE(tama::VideoAdHelper::getCallback(), nullptr);

    hostSends(natives::kOnRewardVideoResult, {0});
    EXPECT_EQ(journal, (Journal{"A:3", "A:5", "A:0", "~A"}));
    EXPECT_EQ(tama::VideoAdHelper::getCallback(), nullptr);

    // Nothing pending: a late result is ignored.
    hostSends(natives::kOnRewardVideoResult, {5});
    EXPECT_EQ(journal.size(), 4u);
}

// Tries the codes from -1 to 10 on both kinds. 0 and 7 are final for both, 9 just for the reward
// video and 8 just for Maio, so the two sets must not be merged. The second half shows the effect:
// the Maio callback survives 9 and ends with 8.
TEST_F(DeviceServicesTest, FinalResultCodesOfBothVideoKinds)
{
    for (int code = -1; code <= 10; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(tama::VideoAdHelper::isFinalResult(code), code == 0 || code == 7 || code == 9);
        EXPECT_EQ(tama::MaioHelper::isFinalResult(code), code == 0 || code == 7 || code == 8);
    }

    tama::MaioHelper::showVideoAd(new RecordedMaio(journal, "M"));
    hostSends(natives::kOnMaioResult, {9});
    hostSends(natives::kOnMaioResult, {8});
    EXPECT_EQ(journal, (Journal{"M:9", "M:8", "~M"}));
    EXPECT_EQ(tama::MaioHelper::getCallback(), nullptr);
}

// A replaced callback is deleted without a further result. "A" hears 3 and is gone once "B" is
// registered; 5 and the final 7 then go to "B" alone. Both requests still reach the host, hence
// the count of 2.
TEST_F(DeviceServicesTest, ASecondRequestReplacesTheFirstCallback)
{
    tama::VideoAdHelper::showRewardVideoAd(new RecordedVideo(journal, "A"));
    hostSends(natives::kOnRewardVideoResult, {3});
    tama::VideoAdHelper::showRewardVideoAd(new RecordedVideo(journal, "B"));
    // No frame is stepped between the second request and this check, so the deletion happens
    // inside the request itself.
    EXPECT_EQ(journal, (Journal{"A:3", "~A"}));

    hostSends(natives::kOnRewardVideoResult, {5});
    hostSends(natives::kOnRewardVideoResult, {7});
    EXPECT_EQ(journal, (Journal{"A:3", "~A", "B:5", "B:7", "~B"}));
    EXPECT_EQ(host->getCallCount("showRewardVideoAd"), 2u);
}

// The replacement rule needs an exception for the same pointer: deleting the old callback here
// would leave the slot pointing at the object just freed.
TEST_F(DeviceServicesTest, RegisteringThePendingCallbackAgainKeepsIt)
{
    auto* callback = new RecordedVideo(journal, "A");
    tama::VideoAdHelper::showRewardVideoAd(callback);
    tama::VideoAdHelper::showRewardVideoAd(callback);
    // An empty journal means that "~A" was not written, so the object is still alive.
    EXPECT_TRUE(journal.empty());
    hostSends(natives::kOnRewardVideoResult, {7});
    EXPECT_EQ(journal, (Journal{"A:7", "~A"}));
}

// Covers the case where the slot is refilled during delivery. "A" could be ended twice, by the
// replacement and by its own final result, yet "~A" must appear once.
TEST_F(DeviceServicesTest, ACallbackMayStartTheNextRequestFromItsOwnResult)
{
    // "A" asks for another video when its own ends; it is deleted only after its call returned,
    // and the new callback stays pending.
    tama::VideoAdHelper::showRewardVideoAd(new RecordedVideo(journal, "A", [this](int result) {
        // Code 7 is final, so "B" is registered while "A" is still inside onResult. The 5 sent
        // first does nothing here.
        if (result == 7)
            tama::VideoAdHelper::showRewardVideoAd(new RecordedVideo(journal, "B"));
    }));
    hostSends(natives::kOnRewardVideoResult, {5});
    hostSends(natives::kOnRewardVideoResult, {7});
    EXPECT_EQ(journal, (Journal{"A:5", "A:7", "~A"}));
    // Ending "A" must not empty the slot, which holds "B" by now. The 0 sent below reaches "B" and
    // shows that the slot really works.
    ASSERT_NE(tama::VideoAdHelper::getCallback(), nullptr);

    hostSends(natives::kOnRewardVideoResult, {0});
    EXPECT_EQ(journal, (Journal{"A:5", "A:7", "~A", "B:0", "~B"}));
}

// Tweet, share and alert have no intermediate results: the first one delivered ends the callback,
// so the second tweet result and the second alert result leave no entry. Each kind has its own
// slot, which is why all three can be pending at the same time.
TEST_F(DeviceServicesTest, OneShotResultsEndTheirCallbackAndAreIgnoredWithoutOne)
{
    hostSends(natives::kOnTweeted);
    hostSends(natives::kOnShared);
    hostSends(natives::kOnAlertBoxResult, {1});
    EXPECT_TRUE(journal.empty());

    tama::NativeUtility::tweet("t", "/p.png", new RecordedTweet(journal, "T"));
    tama::ShareHelper::share("s", "/p.png", new RecordedShare(journal, "S"));
    tama::NativeUtility::showAlert({"t", "m", "ok", "", ""}, new RecordedAlert(journal, "D"));
    hostSends(natives::kOnTweeted);
    hostSends(natives::kOnTweeted);
    hostSends(natives::kOnShared);
    hostSends(natives::kOnAlertBoxResult, {2});
    hostSends(natives::kOnAlertBoxResult, {2});
    EXPECT_EQ(journal, (Journal{"T tweeted", "~T", "S shared", "~S", "D:2", "~D"}));
    EXPECT_EQ(tama::NativeUtility::getTweetCallback(), nullptr);
    EXPECT_EQ(tama::ShareHelper::getCallback(), nullptr);
    EXPECT_EQ(tama::NativeUtility::getAlertBoxCallback(), nullptr);
}

TEST_F(DeviceServicesTest, HelpersInstallTheNativesTheHostCalls)
{
    // SetUp has installed the natives already, so they are removed first. Otherwise the check
    // after the tweet would pass without the helper doing anything.
    HostBridge::getInstance().unregisterNativeMethods();
    EXPECT_FALSE(tama::HostNatives::isInstalled());
    tama::NativeUtility::tweet("t", "", new RecordedTweet(journal, "T"));
    EXPECT_TRUE(tama::HostNatives::isInstalled());
    // The result arrives through the natives that the tweet has just installed.
    hostSends(natives::kOnTweeted);
    EXPECT_EQ(journal, (Journal{"T tweeted", "~T"}));
}

// Lets the desktop host produce the results itself. The video is set to 2 seconds and the loop
// steps 3 * 60 = 180 frames of 1/60 s, so 3 seconds pass and the whole series 3, 5, 7 fits with a
// second to spare.
TEST_F(DeviceServicesTest, DesktopRewardVideoReachesTheGameOnTheMainThread)
{
    // mkdtemp writes the generated name over the six X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/nyamori-services-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string scratch = pattern;
    platform::DesktopHost::Config config;
    config.dataDirectory = scratch;
    config.picturesDirectory = scratch + "/pictures";
    // Reports success without starting anything, so the test launches no outside program.
    config.launcher = [](const std::vector<std::string>&) { return true; };
    config.rewardVideoSeconds = 2.0f;
    HostBridge::getInstance().setHost(std::make_unique<platform::DesktopHost>(config));
    host = nullptr;

    ASSERT_TRUE(tama::VideoAdHelper::isRewardVideoReady());
    tama::VideoAdHelper::showRewardVideoAd(new RecordedVideo(journal, "A"));
    EXPECT_TRUE(journal.empty()); // nothing arrives inside the call
    for (int frame = 0; frame < 3 * 60; ++frame)
        engine::Director::getInstance().step(1.0f / 60.0f);
    EXPECT_EQ(journal, (Journal{"A:3", "A:5", "A:7", "~A"}));

    // The host is taken off the bridge before the folders it was configured with are removed.
    HostBridge::getInstance().setHost(nullptr);
    // With an error code remove_all reports file system errors here instead of throwing. The code
    // is not looked at, so a leftover folder does not fail the test.
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
}

} // namespace
