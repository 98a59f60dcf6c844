/*
 * Runs the desktop host against a scratch directory and checks what it leaves behind: schedule
 * file, copied pictures, analytics log, launched commands and answers to the game. Requests enter
 * through the HostBridge by method name and signature, and answers are read from the listeners'
 * record after the game has been stepped. The bridge owns the host, so setting it to null and
 * installing another stands for closing and restarting the program. The browser command and the
 * default pictures folder are tested without a host.
 */
#include "HostTestSupport.h"

#include "engine/core/Log.h"
#include "host/BrowserCommand.h"
#include "host/DesktopHost.h"
#include "host/HostMethods.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DesktopHostTest : public HostTest {
protected:
    DesktopHost::Config config()
    {
        DesktopHost::Config config;
        config.dataDirectory = scratch + "/data";
        config.picturesDirectory = scratch + "/pictures";
        // The launcher records the command instead of starting it, and true reports a successful
        // start. It captures the fixture, so it must not be called after the fixture is gone.
        config.launcher = [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        };
        return config;
    }

    // A desktop host installed in the bridge; the bridge owns it.
    DesktopHost& install(DesktopHost::Config c)
    {
        auto host = std::make_unique<DesktopHost>(std::move(c));
        // The reference is taken before the move empties the pointer. It stays valid until the
        // bridge drops this host, so a test that installs again must use the new reference.
        DesktopHost& ref = *host;
        HostBridge::getInstance().setHost(std::move(host));
        return ref;
    }
    DesktopHost& install() { return install(config()); }

    // Goes through the bridge's lookup rather than calling DesktopHost directly, so the name,
    // signature and argument types are exercised as well.
    static std::optional<HostValue> call(const HostMethod& method, HostArgs args = {})
    {
        return HostBridge::getInstance().callStaticMethod(method.name, method.signature, args);
    }

    // Returns an empty string when the file cannot be opened, so a missing file shows up as a
    // failed comparison.
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string writePicture(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(scratch + "/photos");
        const std::string path = scratch + "/photos/" + name;
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(path) << bytes;
        return path;
    }

    // One entry for each launcher call, holding the program and its arguments.
    std::vector<std::vector<std::string>> launched;
};

using namespace host_methods;

TEST_F(DesktopHostTest, NotificationsAreScheduledReplacedAndCancelledByIdAndOutliveTheHost)
{
    // The arguments are the text, the delay in seconds and the id. Of ids 2, 3 and 1, the second
    // call for 2 replaces text and time, and 3 is cancelled, which leaves 1 and 2.
    DesktopHost& host = install();
    call(kShowLocalNotification, {std::string("Come back!"), 86400, 2});
    call(kShowLocalNotification, {std::string("Three days"), 259200, 3});
    call(kShowLocalNotification, {std::string("Seeds are growing"), 18000, 1});
    call(kShowLocalNotification, {std::string("Still there?"), 90000, 2}); // same id: replaces
    call(kCancelLocalNotification, {3});
    call(kCancelLocalNotification, {6}); // nothing scheduled under 6

    const auto start = static_cast<std::int64_t>(kStartTime);
    // Used on both the live host and the restarted one. Id 1 is expected first although it was
    // scheduled after 2, and times are absolute: start + 90000 for the replaced entry, not 86400.
    auto check = [start](const std::vector<ScheduledNotification>& list) {
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].id, 1);
        EXPECT_EQ(list[0].text, "Seeds are growing");
        EXPECT_EQ(list[0].fireTime, start + 18000);
        EXPECT_EQ(list[1].id, 2);
        EXPECT_EQ(list[1].text, "Still there?");
        EXPECT_EQ(list[1].fireTime, start + 90000);
    };
    check(host.getScheduledNotifications());
    EXPECT_EQ(host.getNotificationFilePath(), scratch + "/data/notifications.plist");

    // A new run of the program reads the same schedule back.
    HostBridge::getInstance().setHost(nullptr);
    DesktopHost& again = install();
    check(again.getScheduledNotifications());

    // The range includes ids with no entry, which must be harmless to cancel.
    for (int id = 1; id <= 6; ++id)
        call(kCancelLocalNotification, {id});
    EXPECT_TRUE(again.getScheduledNotifications().empty());
    HostBridge::getInstance().setHost(nullptr);
    EXPECT_TRUE(install().getScheduledNotifications().empty()) << "cancelling is persisted too";
}

TEST_F(DesktopHostTest, ADamagedScheduleFileStartsEmptyAndIsRewritten)
{
    fs::create_directories(scratch + "/data");
    std::ofstream(scratch + "/data/notifications.plist") << "<plist><array><dict><key>id";
    std::vector<std::string> lines;
    // The sink is in place before install() because the schedule is read, and the damage logged,
    // while the host is being set up.
    engine::LogSink previous = engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    DesktopHost& host = install();
    engine::setLogSink(previous);

    EXPECT_TRUE(host.getScheduledNotifications().empty());
    EXPECT_EQ(lines.size(), 1u);
    // Scheduling after the damage must write a whole file again; the next host proves it by
    // reading one entry back.
    call(kShowLocalNotification, {std::string("Hello"), 60, 4});
    HostBridge::getInstance().setHost(nullptr);
    ASSERT_EQ(install().getScheduledNotifications().size(), 1u);
}

TEST_F(DesktopHostTest, ANegativeDelayIsDueAtOnce)
{
    DesktopHost& host = install();
    call(kShowLocalNotification, {std::string("Now"), -5, 1});
    ASSERT_EQ(host.getScheduledNotifications().size(), 1u);
    // The delay is clamped to zero: the time is the start itself, not five seconds before it.
    EXPECT_EQ(host.getScheduledNotifications()[0].fireTime, static_cast<std::int64_t>(kStartTime));
}

TEST(BrowserCommand, OnlyHttpAndHttpsAddressesBecomeACommand)
{
    struct Case {
        std::string url;
        bool opens;
    };
    // Accepted addresses may have an upper-case scheme, user info, a port, a bracketed IPv6 host
    // or shell characters, since no shell reads them. Refused are other schemes, a missing "//" or
    // host, and any space or control character. The last case gives its length, 20 characters plus
    // a NUL and an x, because a plain literal would end at the NUL and become an acceptable
    // address.
    const std::vector<Case> cases = {
        {"https://example.com/", true},
        {"http://example.com", true},
        {"HTTPS://Example.COM/Path?x=1#top", true},
        {"https://user@example.com:8443/a", true},
        {"https://[::1]:8080/", true},
        {"https://example.com/?q=$(touch${IFS}/tmp/pwned);echo`id`|cat&x='1'\"2\"", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"mailto:someone@example.com", false},
        {"market://details?id=x", false},
        {"ftp://example.com/file", false},
        {"httpx://example.com", false},
        {"http:/example.com", false},
        {"http:example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"//example.com/", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {std::string("https://example.com/\0x", 22), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBrowsableUrl(c.url), c.opens) << c.url;
        // Both functions must agree on every case, so a caller that skips the check still gets no
        // command for a refused address.
        std::optional<std::vector<std::string>> command = buildBrowserCommand(c.url);
        EXPECT_EQ(command.has_value(), c.opens) << c.url;
        if (command) {
            EXPECT_EQ(*command, (std::vector<std::string>{"xdg-open", c.url})) << "the address is one argument, verbatim";
        }
    }
}

TEST_F(DesktopHostTest, OpenUrlLaunchesTheBrowserOnlyForWebAddresses)
{
    install();
    const std::string tricky = "https://example.com/?a=1;rm -rf ~";
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    call(kOpenUrl, {std::string("https://example.com/page?a=1&b=$(id)")});
    call(kOpenUrl, {std::string("file:///etc/passwd")});
    call(kOpenUrl, {std::string("javascript:alert(document.cookie)")});
    call(kOpenUrl, {tricky}); // a space: not an address
    engine::setLogSink(previous);

    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/page?a=1&b=$(id)"}));
    // One line for each of the three refusals; the accepted address logs nothing.
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("passwd"), std::string::npos) << "refused addresses are not echoed: " << line;
}

TEST_F(DesktopHostTest, ALinkOrPhotoThatCannotOpenIsToldToThePlayer)
{
    DesktopHost::Config c = config();
    // Replaces the recording launcher with one that fails, so even an acceptable address cannot
    // open.
    c.launcher = [](const std::vector<std::string>&) { return false; }; // no xdg-open
    DesktopHost& host = install(std::move(c));
    std::vector<DesktopHost::Problem> told;
    host.setProblemPresenter([&told](DesktopHost::Problem problem) { told.push_back(problem); });
    engine::LogSink previous = engine::setLogSink([](const std::string&) {});
    call(kOpenUrl, {std::string("https://example.com/")});
    call(kOpenUrl, {std::string("file:///etc/passwd")}); // refused, not a failure to tell
    call(kAddImageToGallery, {scratch + "/photos/missing.png"});
    call(kShare, {std::string("Look"), scratch + "/photos/missing.png"});
    call(kShare, {std::string("Text only"), std::string("")}); // nothing to save
    engine::setLogSink(previous);
    // Five calls give three problems, in call order: the failed link, the missing gallery picture
    // and the missing shared picture. The refused address and the share with an empty path report
    // nothing.
    EXPECT_EQ(told, (std::vector<DesktopHost::Problem>{DesktopHost::Problem::LinkNotOpened,
                                                       DesktopHost::Problem::PhotoNotSaved,
                                                       DesktopHost::Problem::PhotoNotSaved}));
}

TEST(BrowserCommand, LaunchDetachedStartsAProgramWithoutAShell)
{
    // A harmless program stands in for the browser: it must start from PATH and be left alone.
    EXPECT_TRUE(launchDetached({"true", "https://example.com/;false"}));
    // A program that cannot be found must come back as false, not as a started child that dies;
    // the host needs that result to tell the player. An empty command is refused too.
    EXPECT_FALSE(launchDetached({"nyamori-no-such-program-here"}));
    EXPECT_FALSE(launchDetached({}));
}

TEST_F(DesktopHostTest, SharedAndGalleryImagesAreCopiedWithoutOverwriting)
{
    listenFor("onTweeted", "()V");
    listenFor("onShared", "()V");
    DesktopHost& host = install();
    const std::string photo = writePicture("1700000000.png", "first");

    // Each copy takes the next free name: the plain one, then -1 for the share, then -2.
    call(kAddImageToGallery, {photo});
    call(kShare, {std::string("Look at my cat"), photo});
    // Rewriting the source shows that the earlier results are independent copies: they keep
    // "first" while the next copy holds "second".
    std::ofstream(photo) << "second";
    call(kAddImageToGallery, {photo});

    const std::string dir = host.getPicturesDirectory();
    // The host adds the trailing slash that the configured path lacks, so file names can be
    // appended directly.
    EXPECT_EQ(dir, scratch + "/pictures/");
    EXPECT_EQ(readFile(dir + "1700000000.png"), "first");
    EXPECT_EQ(readFile(dir + "1700000000-1.png"), "first");
    EXPECT_EQ(readFile(dir + "1700000000-2.png"), "second");
    EXPECT_EQ(readFile(photo), "second") << "the original stays";

    step();
    EXPECT_EQ(received, (std::vector<std::string>{"onTweeted", "onShared"}));
}

TEST_F(DesktopHostTest, AShareWithoutAPictureStillFinishes)
{
    listenFor("onTweeted", "()V");
    DesktopHost& host = install();
    call(kShare, {std::string("Text only"), std::string("")});
    call(kAddImageToGallery, {scratch + "/photos/missing.png"});
    step();
    // Without a picture the share ends with onTweeted alone.
    EXPECT_EQ(received, (std::vector<std::string>{"onTweeted"}));
    // The folder is not created until there is something to copy, so neither installing nor a
    // missing source leaves an empty one.
    EXPECT_FALSE(fs::exists(host.getPicturesDirectory()));
}

TEST_F(DesktopHostTest, ARewardVideoIsStartedThenRewardedAfterItsDelayInGameTime)
{
    listenFor("onRewardVideoResult", "(I)V");
    DesktopHost::Config c = config();
    c.rewardVideoSeconds = 2.0f;
    DesktopHost& host = install(c);

    EXPECT_EQ(call(kIsRewardVideoReady), HostValue(true));
    call(kShowRewardVideoAd);
    step();
    // The first result comes a frame after the request; the other two wait for the delay.
    EXPECT_EQ(received, (std::vector<std::string>{"onRewardVideoResult(3)"}));
    EXPECT_TRUE(host.isRewardVideoPlaying());

    step(59, 1.0f / 30.0f); // 1.97 s: not yet
    EXPECT_EQ(received.size(), 1u);
    // Three more frames make 62/30 = 2.07 s, past the 2 s delay, and both remaining results arrive
    // in order.
    step(3, 1.0f / 30.0f);
    EXPECT_EQ(received, (std::vector<std::string>{"onRewardVideoResult(3)", "onRewardVideoResult(5)",
                                                  "onRewardVideoResult(7)"}));
    EXPECT_FALSE(host.isRewardVideoPlaying());
}

TEST_F(DesktopHostTest, ANotReadyRewardVideoFailsAndADestroyedHostSendsNothing)
{
    listenFor("onRewardVideoResult", "(I)V");
    DesktopHost::Config c = config();
    c.rewardVideoReady = false;
    install(c);
    EXPECT_EQ(call(kIsRewardVideoReady), HostValue(false));
    call(kShowRewardVideoAd);
    step();
    EXPECT_EQ(received, (std::vector<std::string>{"onRewardVideoResult(0)"}));

    // The earlier failure is cleared so that any result found below must come from the second
    // host.
    received.clear();
    install();
    call(kShowRewardVideoAd);
    HostBridge::getInstance().setHost(nullptr);
    // The video was requested but its host is gone, so 300 frames must bring no result, not even
    // the first one.
    step(300);
    EXPECT_TRUE(received.empty());
}

TEST_F(DesktopHostTest, AnalyticsGoToALogFileWithTheDeviceTimeAndNothingElse)
{
    DesktopHost& host = install();
    call(kSendScreen, {std::string("MAIN")});
    call(kSendEvent, {std::string("Event2"), std::string("CROPPED_CAT_3"), std::string("Android")});
    call(kSendScreen, {std::string("EVIL\nscreen 2000-01-01T00:00:00Z FAKE")});

    // A newline inside a name is written as "?", so one call stays one line and a name cannot
    // forge an entry with its own time. The file is read while the host still lives, so each entry
    // must already be written out.
    EXPECT_EQ(readFile(host.getAnalyticsLogPath()), "2027-01-15T08:00:00Z screen MAIN\n"
                                                    "2027-01-15T08:00:00Z event Event2 CROPPED_CAT_3 Android\n"
                                                    "2027-01-15T08:00:00Z screen EVIL?screen 2000-01-01T00:00:00Z FAKE\n");
}

TEST_F(DesktopHostTest, AlertsGoToThePresenterAndItsAnswerToTheGame)
{
    listenFor("onAlertBoxResult", "(I)V");
    DesktopHost& host = install();
    std::vector<std::string> shown;
    host.setAlertPresenter([&shown](const std::vector<std::string>& texts) { shown = texts; });
    const HostArgs texts = {std::string("Title"), std::string("Message"), std::string("OK"), std::string("Cancel"),
                            std::string("")};
    call(kShowAlert, texts);
    // All five texts reach the presenter in order, the empty last one included.
    EXPECT_EQ(shown, (std::vector<std::string>{"Title", "Message", "OK", "Cancel", ""}));
    host.answerAlert(1);
    step();
    EXPECT_EQ(received, (std::vector<std::string>{"onAlertBoxResult(1)"}));

    // With no presenter the alert is logged once instead of vanishing.
    host.setAlertPresenter(nullptr);
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    call(kShowAlert, texts);
    engine::setLogSink(previous);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(DesktopHostTest, BannerAndScreenLockCallsChangeOnlyTheirState)
{
    DesktopHost& host = install();
    EXPECT_FALSE(host.isBannerShown());
    call(kShowAd);
    EXPECT_TRUE(host.isBannerShown());
    call(kHideAd);
    EXPECT_FALSE(host.isBannerShown());
    call(kSetAutoLock, {false});
    EXPECT_FALSE(host.isAutoLockEnabled());
    // The call returns a value holding nothing, which differs from the empty optional.
    EXPECT_EQ(call(kShowInterstitialAd), HostValue(std::monostate{}));
}

TEST(DesktopHostPictures, ThePicturesFolderFollowsTheUserDirectories)
{
    const char* savedPictures = std::getenv("XDG_PICTURES_DIR");
    // Copied because the pointer from getenv may not survive the setenv calls below; afterwards
    // the pointer only tells whether the variable was set.
    const std::string saved = savedPictures ? savedPictures : "";
    setenv("XDG_PICTURES_DIR", "/srv/pics", 1);
    EXPECT_EQ(DesktopHost::defaultPicturesDirectory(), "/srv/pics/Nyamori/");
    // A relative path is ignored in favour of Pictures under the home directory.
    setenv("XDG_PICTURES_DIR", "relative/pics", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    EXPECT_EQ(DesktopHost::defaultPicturesDirectory(), home + "/Pictures/Nyamori/");
    // The environment belongs to the whole process, so it is put back for later tests, and unset
    // if it was unset before.
    if (savedPictures)
        setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
}

} // namespace
