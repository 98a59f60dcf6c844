// The transfer screens against a server that misbehaves in every way a network can: nothing
// listening, silence beyond the time-out, bytes that are not HTTP, a body cut short, a hang-up,
// a server error, and well-formed answers of the wrong shape, for each of the five requests
// (upload, cancel, look-up, download, finish). Each failure must say what went wrong, take the
// loading overlay away, keep the save as it was and leave the screen ready to try again; the
// same screen then succeeds against the reference server.
#include "TransferFixture.h"

#include "FaultServer.h"
#include "ServerTestSupport.h"

#include "app/AlertLayer.h"
#include "launch/AppDelegate.h"
#include "data/Localization.h"
#include "protocol/Settings.h"
#include "field/MainScene.h"
#include "transfer/DataTransferCancelConfirmLayer.h"
#include "transfer/DataTransferArchive.h"
#include "transfer/DataTransferLockLayer.h"
#include "transfer/DataTransferRestoreFormLayer.h"
#include "transfer/DataTransferStartLayer.h"

#include <engine/io/FileUtils.h>
#include <engine/net/Downloader.h>
#include <engine/net/HttpClient.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::FaultServer;

constexpr const char* kJsonHeader = "Content-Type: application/json\r\n";
constexpr const char* kLookUpLine = "GET /app-dm/backups/";
constexpr const char* kDownloadLine = "GET /app-dm/uploads/";

enum class Failure { Unreachable, Stall, Garbage, CutBody, Hangup, ServerError, Shape };

// One way for a request to fail, and what the player is told.
struct Case {
    std::string name;
    Failure failure;
    // Failure::Shape: the body of a 200 answer.
    std::string body;
    // The text id shown; 0 for the archive download, which shows the downloader's reason.
    int text = 0;
};

// The failures of the network and the server, with the text a request of the HTTP client shows
// for them: 50 when no HTTP answer came (the status is -1), 51 for an answer that failed.
std::vector<Case> networkFailures(bool download = false)
{
    const auto text = [download](int id) { return download ? 0 : id; };
    return {
        {"nothing listens", Failure::Unreachable, "", text(50)},
        {"silent beyond the time-out", Failure::Stall, "", text(50)},
        {"not HTTP", Failure::Garbage, "", text(50)},
        {"body cut short", Failure::CutBody, "", text(51)},
        {"hangs up", Failure::Hangup, "", text(50)},
        {"server error", Failure::ServerError, "", text(51)},
    };
}

// networkFailures() followed by 200 answers with these bodies.
std::vector<Case> withShapes(std::vector<Case> cases, const std::vector<std::pair<std::string, int>>& shapes)
{
    for (const auto& [body, text] : shapes)
        cases.push_back({"answered " + body, Failure::Shape, body, text});
    return cases;
}

std::string serverErrorAnswer()
{
    const std::string body = R"({"error_code": 5})";
    return "HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class TransferNetworkFaultsTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        DataTransferStartLayer::registerReader();
        DataTransferLockLayer::registerReader();
        DataTransferCancelConfirmLayer::registerReader();
        DataTransferRestoreFormLayer::registerReader();
        userData->setIsFromSecond(true);
        userData->setTutorialDone();
        useShortTimeouts(true);
    }

    void TearDown() override
    {
        useShortTimeouts(false);
        TransferFixture::TearDown();
    }

    // Short time-outs, so that a silent server fails a request (and the archive download, which
    // counts them in whole seconds) quickly; the settings' own for the reference server.
    void useShortTimeouts(bool shortOnes)
    {
        ASSERT_TRUE(tama::Settings::getInstance().loadFromText(
            shortOnes ? R"({"http_connect_timeout_ms":300,"http_request_timeout_ms":300})"
                      : R"({"http_connect_timeout_ms":10000,"http_request_timeout_ms":30000})",
            "test"));
        AppDelegate::applyNetworkSettings();
    }

    void useFaultServer() { setTransferServerUrl(server.url() + "/app-dm"); }

    void useReferenceAgain()
    {
        useShortTimeouts(false);
        useReference();
    }

    // Makes the server fail the next request as `c` says. "Nothing listens" points the transfer
    // at a port where nothing does.
    void arrange(const Case& c)
    {
        useFaultServer();
        switch (c.failure) {
        case Failure::Unreachable:
            setTransferServerUrl(FaultServer::unreachableUrl() + "/app-dm");
            break;
        case Failure::Stall:
            server.setMode(FaultServer::Mode::Stall);
            break;
        case Failure::Garbage:
            server.setMode(FaultServer::Mode::Garbage);
            break;
        case Failure::CutBody:
            server.setMode(FaultServer::Mode::CutBody);
            break;
        case Failure::Hangup:
            server.setMode(FaultServer::Mode::Hangup);
            break;
        case Failure::ServerError:
            server.setAnswer(serverErrorAnswer());
            break;
        case Failure::Shape:
            server.setAnswer(FaultServer::okAnswer(kJsonHeader, c.body));
            break;
        }
    }

    std::size_t requestsStartingWith(const std::string& prefix) const
    {
        const std::vector<std::string> lines = server.requestLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    bool exists(const std::string& name) const { return engine::FileUtils::getInstance().isFileExist(m_directory + name); }

    static engine::Node* inPopup(engine::Node* layer, const char* name)
    {
        engine::Node* popup = layer->getChildByName("PopImageView");
        return popup ? popup->getChildByName(name) : nullptr;
    }

    // Closes the alert on top and lets it go.
    void dismissAlert()
    {
        if (!alerts().empty())
            alerts().back()->close(nullptr);
        stepSeconds(0.5);
    }

    // What a failure must leave of the save: the balances and the stored file as they were.
    struct Save {
        int silver = 0;
        int gold = 0;
        std::string file;
    };
    Save save() const
    {
        return {userData->getSilver(), userData->getGold(),
                engine::FileUtils::getInstance().getStringFromFile(m_directory + "UserDefault.sqlite")};
    }
    void expectSave(const Save& before) const
    {
        const Save now = save();
        EXPECT_EQ(now.silver, before.silver);
        EXPECT_EQ(now.gold, before.gold);
        EXPECT_TRUE(now.file == before.file) << "the stored save changed";
    }

    FaultServer server;
};

// ---- Upload ---------------------------------------------------------------------------------

TEST_F(TransferNetworkFaultsTest, AFailedUploadSaysWhyStoresNothingAndTheNextOneWorks)
{
    gameData->setDateString("20261223"); // the export needs a server date
    userData->addSilver(321);
    const Save before = save();
    const std::vector<Case> cases = withShapes(networkFailures(),
                                               {{R"({"id": 12, "key": "0123456789", "error_code": 0})", 42},
                                                {R"({"id": "k3m9p2q8r4s6", "key": "0123456789", "error_code": null})", 42},
                                                {R"([{"id": "k3m9p2q8r4s6", "key": "0123456789", "error_code": 0}])", 42}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c);
        auto* screen = addLayout<DataTransferStartLayer>(DataTransferStartLayer::kLayoutName);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); })) << "the upload never ended";
        EXPECT_EQ(screen->getResultText(), Localization::getText(c.text));
        EXPECT_EQ(userData->getDataTransferId(), "");
        EXPECT_EQ(userData->getDataTransferCode(), "");
        EXPECT_TRUE(alerts().empty());
        screen->removeFromParent();
    }
    expectSave(before);
    EXPECT_EQ(requestsStartingWith("POST /app-dm/backups/ "), cases.size() - 1);

    // The server answering again: the next upload screen stores the transfer.
    useReferenceAgain();
    auto* screen = addLayout<DataTransferStartLayer>(DataTransferStartLayer::kLayoutName);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    EXPECT_EQ(userData->getDataTransferId().size(), 12u);
    EXPECT_EQ(screen->getResultText(),
              Localization::getDataTransferResult(userData->getDataTransferId(), userData->getDataTransferCode()));
}

// ---- Cancel ---------------------------------------------------------------------------------

TEST_F(TransferNetworkFaultsTest, AFailedCancelKeepsTheLockAndTheNextOneWorks)
{
    const Upload upload = uploadToReference(R"({"silver": 500})");
    ASSERT_FALSE(upload.id.empty());
    userData->setDataTransferId(upload.id);
    userData->setDataTransferCode(upload.key);
    enterScene(MainScene::createScene());
    stepSeconds(0.3);
    DataTransferLockLayer* lock = nullptr;
    for (const auto& child : scene->getChildren().front()->getChildren())
        if (auto* found = dynamic_cast<DataTransferLockLayer*>(child.get()))
            lock = found;
    ASSERT_NE(lock, nullptr);
    const Save before = save();

    const auto confirmCancel = [this, lock] {
        tap(centreOf(inPopup(lock, DataTransferLockLayer::kCancelName)));
        auto* question = dynamic_cast<DataTransferCancelConfirmLayer*>(
            lock->getChildByName(DataTransferLockLayer::kCancelConfirmName));
        ASSERT_NE(question, nullptr) << "the cancel link did not answer";
        tap(centreOf(inPopup(question, "PositiveButton")));
        EXPECT_TRUE(lock->isLoading());
    };

    // A refused cancel says so in the lock; a failed request in an alert over it.
    const std::vector<Case> cases = withShapes(networkFailures(), {{R"({"error_code": "0"})", 43},
                                                                   {R"({"error_code": true})", 43},
                                                                   {R"([0])", 43}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c);
        confirmCancel();
        ASSERT_TRUE(waitUntil([lock] { return !lock->isLoading(); })) << "the cancel never ended";
        if (c.failure == Failure::Shape) {
            EXPECT_TRUE(alerts().empty());
            EXPECT_EQ(lock->getResultText(), Localization::getText(c.text));
        } else {
            EXPECT_EQ(lastAlertMessage(), Localization::getText(c.text));
        }
        EXPECT_EQ(userData->getDataTransferId(), upload.id);
        EXPECT_EQ(userData->getDataTransferCode(), upload.key);
        EXPECT_EQ(userData->getDataRestoreState(), 0);
        EXPECT_TRUE(inPopup(lock, DataTransferLockLayer::kCancelName)->isVisible());
        EXPECT_EQ(lock->getParent(), scene->getChildren().front().get()) << "the lock went";
        dismissAlert();
    }
    expectSave(before);

    // The server answering again: the same lock cancels the transfer.
    useReferenceAgain();
    engine::Scene* locked = scene;
    confirmCancel();
    ASSERT_TRUE(waitUntil([this, locked] { return director.getRunningScene() != locked; }));
    stepSeconds(0.5);
    scene = director.getRunningScene();
    EXPECT_EQ(userData->getDataTransferId(), "");
    EXPECT_EQ(lastAlertMessage(), Localization::getText(58));
}

// ---- Look-up, download and finish ------------------------------------------------------------

class TransferRestoreFaultsTest : public TransferNetworkFaultsTest {
protected:
    enum class Step { LookUp, Download, Finish };

    // What the fault server hands out for the steps before the one under test.
    static constexpr const char* kArchiveJson = R"({"silver": 777, "gold": 7})";

    DataTransferRestoreFormLayer* openForm()
    {
        return addLayout<DataTransferRestoreFormLayer>(DataTransferRestoreFormLayer::kLayoutName);
    }

    void submit(DataTransferRestoreFormLayer* form, const std::string& code, const std::string& number)
    {
        submitRestoreForm(form, code, number);
        EXPECT_TRUE(form->isLoading()) << "OK did not answer";
    }

    // arrange(), but a step after the look-up cannot have nothing listening at the address that
    // has just answered: for the download, that server sends the archive's address to a port
    // where nothing listens; for the finish it goes away once the archive has been asked for
    // (runAgainst moves the transfer's address then, well before the finish).
    void arrangeFor(Step step, const Case& c)
    {
        if (c.failure != Failure::Unreachable || step == Step::LookUp) {
            arrange(c);
            return;
        }
        useFaultServer();
        if (step == Step::Download)
            server.setAnswer("HTTP/1.1 302 Found\r\nLocation: " + FaultServer::unreachableUrl() +
                             "/app-dm/uploads/ab/cdef.zip\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    // Runs every case against `step`, the steps before it answered properly by the fault server,
    // on one form; then the same form restores a transfer from the reference server.
    void runAgainst(Step step, const std::vector<Case>& cases)
    {
        if (step != Step::LookUp)
            server.route(kLookUpLine, FaultServer::okAnswer(kJsonHeader, R"({"error_code": 0, "path": "ab/cdef"})"));
        if (step == Step::Finish)
            server.route(kDownloadLine, FaultServer::okAnswer("Content-Type: application/zip\r\n",
                                                              servertest::saveArchive(kArchiveJson)));
        const Save before = save();
        DataTransferRestoreFormLayer* form = openForm();
        ASSERT_NE(form, nullptr);
        engine::Scene* running = director.getRunningScene();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const bool serverGoesAway = c.failure == Failure::Unreachable && step == Step::Finish;
            arrangeFor(step, c);
            const std::size_t downloads = requestsStartingWith(kDownloadLine);
            submit(form, "k3m9p2q8r4s6", "0123456789");
            if (serverGoesAway) {
                ASSERT_TRUE(waitUntil([&] { return requestsStartingWith(kDownloadLine) > downloads; }));
                setTransferServerUrl(FaultServer::unreachableUrl() + "/app-dm");
            }
            ASSERT_TRUE(waitUntil([form] { return !form->isLoading(); })) << "the restore never ended";
            stepSeconds(0.5);
            const std::string shown = lastAlertMessage();
            if (c.text != 0) {
                EXPECT_EQ(shown, Localization::getText(c.text));
            } else {
                EXPECT_FALSE(shown.empty()) << "the download failed without a reason";
            }
            if (c.failure == Failure::ServerError && step == Step::Download) {
                EXPECT_NE(shown.find("HTTP status 500"), std::string::npos) << shown;
            }
            EXPECT_EQ(alerts().size(), 1u);
            EXPECT_EQ(director.getRunningScene(), running) << "the game reloaded";
            EXPECT_EQ(form->getParent(), scene) << "the form went";
            EXPECT_EQ(userData->getDataRestoreState(), 0);
            if (step == Step::Finish) {
                // The archive was imported before the finish failed: that save stays, whole.
                EXPECT_EQ(userData->getSilver(), 777);
                EXPECT_EQ(userData->getGold(), 7);
            } else {
                expectSave(before);
                EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
                EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kDocumentName));
            }
            if (step != Step::Finish) {
                EXPECT_EQ(requestsStartingWith("DELETE "), 0u) << "a failed restore finished the transfer";
            }
            dismissAlert();
        }

        // The server answering again: the same form restores the transfer and the game reloads.
        useReferenceAgain();
        const Upload upload = uploadToReference(R"({"silver": 4321, "gold": 17})");
        ASSERT_FALSE(upload.id.empty());
        submit(form, upload.id, upload.key);
        ASSERT_TRUE(waitUntil([this, running] { return director.getRunningScene() != running; }))
            << "the restore did not go through after the failures";
        stepSeconds(1.5);
        scene = director.getRunningScene();
        EXPECT_EQ(userData->getSilver(), 4321);
        EXPECT_EQ(userData->getGold(), 17);
        EXPECT_EQ(lastAlertMessage(), Localization::getText(57));
        EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
    }
};

TEST_F(TransferRestoreFaultsTest, ADrippingDownloadEndsAtTheDeadlineWithTheDownloadersReason)
{
    // 150 bytes a second: far above the stall check (one byte a second for the 5 s the request
    // time-out gives), far below ever finishing a megabyte.
    ASSERT_TRUE(tama::Settings::getInstance().loadFromText(
        R"({"http_request_timeout_ms":5000,"transfer_download_timeout_ms":1500})", "test"));
    server.route(kLookUpLine, FaultServer::okAnswer(kJsonHeader, R"({"error_code": 0, "path": "ab/cdef"})"));
    server.setAnswer(FaultServer::okAnswer("Content-Type: application/zip\r\n", std::string(1 << 20, 'z')));
    server.setDrip(3, 20);
    server.setMode(FaultServer::Mode::Drip);
    useFaultServer();
    const Save before = save();
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    submit(form, "k3m9p2q8r4s6", "0123456789");
    ASSERT_TRUE(waitUntil([form] { return !form->isLoading(); })) << "the download outlived its deadline";
    ASSERT_NE(form->getDownloader(), nullptr);
    EXPECT_EQ(form->getDownloader()->getOptions().totalTimeout, std::chrono::milliseconds(1500));
    EXPECT_NE(lastAlertMessage().find("timed out"), std::string::npos) << lastAlertMessage();
    stepSeconds(0.5);
    screenshot("transfer-download-deadline");
    EXPECT_EQ(form->getParent(), scene);
    expectSave(before);
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
    for (const auto& entry : std::filesystem::directory_iterator(m_directory))
        EXPECT_EQ(entry.path().filename().string().rfind("restore.zip", 0), std::string::npos) << entry.path();
    EXPECT_EQ(requestsStartingWith("DELETE "), 0u);
    ASSERT_TRUE(tama::Settings::getInstance().loadFromText(R"({"transfer_download_timeout_ms":300000})", "test"));
}

TEST_F(TransferRestoreFaultsTest, AZipBombFromAHostileServerIsRefusedAndLeavesNothingOnTheDisk)
{
    constexpr std::uint64_t kMiB = 1u << 20;
    const std::string photo = "1700000001.png";
    struct Bomb {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Bomb> bombs;
    // A photo of 64 MiB of zeros: some 64 KB to download.
    bombs.push_back({"one photo past the cap", {{"data.json", R"({"silver": 777})"}, {photo, std::string(64 * kMiB, '\0')}}});
    // Photos each within the cap, together past what a save may unpack to.
    Bomb many{"photos past the cap in all", {{"data.json", R"({"silver": 777})"}}};
    for (int i = 0; i < 9; ++i)
        many.entries.emplace_back("17000000" + std::to_string(10 + i) + ".png", std::string(30 * kMiB, '\0'));
    bombs.push_back(std::move(many));
    // An archive within every cap whose document does not import: its photo must not stay.
    bombs.push_back({"a photo beside a document that does not import", {{"data.json", "[1, 2]"}, {photo, "png"}}});

    server.route(kLookUpLine, FaultServer::okAnswer(kJsonHeader, R"({"error_code": 0, "path": "ab/cdef"})"));
    useFaultServer();
    const Save before = save();
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    for (const Bomb& bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        const std::string archive = archiveOf(bomb.entries);
        ASSERT_LT(archive.size(), 2 * kMiB);
        server.setAnswer(FaultServer::okAnswer("Content-Type: application/zip\r\n", archive));
        const std::uint64_t bytesBefore = writableBytes();
        submit(form, "k3m9p2q8r4s6", "0123456789");
        ASSERT_TRUE(waitUntil([form] { return !form->isLoading(); }));
        stepSeconds(0.6); // past the pause before the document is read
        EXPECT_EQ(lastAlertMessage(), Localization::getText(56));
        EXPECT_LT(writableBytes(), bytesBefore + kMiB) << "the archive filled the disk";
        EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
        EXPECT_FALSE(exists(photo));
        EXPECT_FALSE(engine::FileUtils::getInstance().isDirectoryExist(m_directory +
                                                                      DataTransferArchive::kStagingDirectoryName));
        expectSave(before);
        dismissAlert();
    }
    EXPECT_EQ(requestsStartingWith("DELETE "), 0u);
}

TEST_F(TransferRestoreFaultsTest, AFailedLookUpSaysWhyAndDownloadsNothing)
{
    runAgainst(Step::LookUp, withShapes(networkFailures(), {{R"({"error_code": 0, "path": 17})", 52},
                                                            {R"({"error_code": "9"})", 52},
                                                            {R"({"error_code": 9.7, "path": "ab/cdef"})", 53},
                                                            {R"({"error_code": [0], "path": "abcdef"})", 55},
                                                            {R"([{"error_code": 0, "path": "ab/cdef"}])", 52}}));
}

TEST_F(TransferRestoreFaultsTest, AFailedDownloadShowsTheDownloadersReasonAndKeepsTheSave)
{
    // An answer that is no archive at all fails the import instead.
    runAgainst(Step::Download, withShapes(networkFailures(true), {{R"({"error_code": 0, "path": "ab/cdef"})", 56}}));
}

TEST_F(TransferRestoreFaultsTest, AFailedFinishKeepsTheImportedSaveAndTheFormOpen)
{
    runAgainst(Step::Finish, withShapes(networkFailures(), {{R"({"error_code": "0"})", 52},
                                                            {R"({"error_code": null})", 52},
                                                            {R"([0])", 52}}));
}

} // namespace
