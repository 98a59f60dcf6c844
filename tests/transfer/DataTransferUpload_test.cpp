// The upload screen: the export, the Upload request and what its answers leave behind.
#include "TransferFixture.h"

#include "field/MainScene.h"
#include "transfer/DataTransferLockLayer.h"
#include "transfer/DataTransferStartLayer.h"

#include "GameCrypto.h"
#include "data/Localization.h"
#include "protocol/Settings.h"

#include <engine/io/FileUtils.h>
#include <engine/media/AudioEngine.h>
#include <engine/net/HttpClient.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

// Each test starts with a save that is past the tutorial and has a server date, so an upload can
// go through unless the test takes something away. The reference server answers by default;
// useStub() turns to prepared answers.
class TransferUploadTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        DataTransferStartLayer::registerReader();
        DataTransferLockLayer::registerReader();
        userData->setIsFromSecond(true);
        userData->setTutorialDone();
        // The upload screen sends nothing without a server date. The first test empties this again
        // to reach that case.
        gameData->setDateString("20261223");
    }

    // Opens the upload screen and waits until its loading overlay has gone.
    DataTransferStartLayer* upload()
    {
        auto* screen = addLayout<DataTransferStartLayer>(DataTransferStartLayer::kLayoutName);
        if (!screen)
            return nullptr;
        // Checked before any waiting: the screen starts its work by itself on loading, so a test
        // must have its stub answers and settings in place before calling upload().
        EXPECT_TRUE(screen->isLoading());
        EXPECT_EQ(screen->getResultText(), Localization::getText(45));
        // If the overlay never goes, this records a failure but the screen is still returned, so
        // the caller's own checks also show what it displays.
        EXPECT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
        return screen;
    }

    // Id and key belong together: an upload that did not succeed may leave neither of them.
    void expectNothingStored()
    {
        EXPECT_EQ(userData->getDataTransferId(), "");
        EXPECT_EQ(userData->getDataTransferCode(), "");
    }

    // The export is an unencrypted copy of the save: once the upload is answered, none of it
    // stays.
    void expectNoExportLeft()
    {
        for (const char* name : {"backup", "backup.zip", "backup.zip.part"})
            EXPECT_FALSE(std::filesystem::exists(m_directory + name)) << name;
    }
};

// The missing date is reported with text 50, the same as for a refused connection, and not with
// text 41 for a failed export. The stub is used because it records requests, so an empty list
// shows that nothing went out.
TEST_F(TransferUploadTest, WithoutAServerDateNothingIsSentAndTheServerCountsAsUnreachable)
{
    useStub();
    gameData->setDateString("");
    DataTransferStartLayer* screen = upload();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getResultText(), Localization::getText(50));
    EXPECT_TRUE(stubRequests().empty());
    expectNothingStored();
}

TEST_F(TransferUploadTest, AnExportThatFailsWithAServerDateSaysSoAndSendsNothing)
{
    useStub();
    // The archive's place is taken by a directory the export cannot remove.
    std::filesystem::create_directories(m_directory + "backup.zip/inside");
    DataTransferStartLayer* screen = upload();
    ASSERT_NE(screen, nullptr);
    // With a date present, the failed export gets its own text, 41. Compare text 50 in the test
    // above, where the date is missing.
    EXPECT_EQ(screen->getResultText(), Localization::getText(41));
    EXPECT_TRUE(stubRequests().empty());
    expectNothingStored();
    // The directory in the way bears the name backup.zip itself, so this also asks that the
    // cleaning up after a failure removes a directory that is not empty.
    expectNoExportLeft();
}

TEST_F(TransferUploadTest, AnUploadStoresTheIdAndKeyAndOkLeadsOnceToTheLockedMainScene)
{
    userData->addSilver(234);
    for (int language : {1, 3}) {
        SCOPED_TRACE(language);
        userData->setLanguageCode(language);
        // Shows that the id and key read below come from this round's upload and are not left over
        // from the language before.
        expectNothingStored();
        DataTransferStartLayer* screen = upload();
        ASSERT_NE(screen, nullptr);
        const std::string id = userData->getDataTransferId();
        const std::string key = userData->getDataTransferCode();
        // Checked before they are used, so that a wrong length is seen here and not only as a
        // failed request below.
        EXPECT_EQ(id.size(), 12u);
        EXPECT_EQ(key.size(), 10u);
        EXPECT_EQ(screen->getResultText(), Localization::getDataTransferResult(id, key));
        expectNoExportLeft();

        // The server holds it under that id.
        httplib::Client client("127.0.0.1", m_reference->port());
        // Asked with a client of its own, past the game's code. The token is made from the same
        // secret the reference server was started with, otherwise the server would not accept it.
        const httplib::Result lookUp = client.Get(
            ("/app-dm/backups/" + id).c_str(),
            {{"Token", server::makeAppToken(tama::Settings::getInstance().getTokenSecret(), "0a1b2c3d")}});
        ASSERT_TRUE(lookUp);
        EXPECT_NE(lookUp->body.find("\"path\""), std::string::npos) << lookUp->body;

        // Leaves only the sounds of the two taps below in the record.
        engine::AudioEngine::getInstance().clearRecordedCalls();
        engine::Node* ok = screen->getChildByName("PopImageView")->getChildByName("OkButton");
        ASSERT_NE(ok, nullptr);
        tap(centreOf(ok));
        tap(centreOf(ok));
        int decisions = 0;
        // The comparison is a bool and adds 0 or 1. Two taps that were both accepted would give 2.
        for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
            decisions += call.kind == engine::AudioCall::Kind::PlayEffect && call.file == "decision.mp3";
        EXPECT_EQ(decisions, 1);
        // Gives the change to the main scene time to finish before the running scene is read.
        stepSeconds(0.6);
        engine::Scene* running = director.getRunningScene();
        ASSERT_NE(running, scene);
        // The scene the fixture held has been replaced, so its pointer is moved to the running one
        // before anything else uses it.
        scene = running;
        ASSERT_FALSE(running->getChildren().empty());
        auto* main = dynamic_cast<MainScene*>(running->getChildren().front().get());
        ASSERT_NE(main, nullptr);
        DataTransferLockLayer* lock = nullptr;
        // Looks through all children and keeps the last lock layer found. None at all means the
        // main scene was opened unlocked.
        for (const auto& child : main->getChildren())
            if (auto* found = dynamic_cast<DataTransferLockLayer*>(child.get()))
                lock = found;
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->getResultText(), Localization::getDataTransferLock(id, key));

        // Clears what this round stored, since the next one begins by expecting nothing, and the
        // fresh scene takes the locked main scene away.
        userData->setDataTransferId("");
        userData->setDataTransferCode("");
        enterScene(engine::Scene::create());
    }
}

TEST_F(TransferUploadTest, AnUploadAnswerThatCannotBeUsedStoresNothing)
{
    useStub();
    // Each row with status 200 spoils one condition: a part missing, an error code other than
    // zero, a value of the wrong type, or a body that is not JSON. They give text 42. Any other
    // status gives text 51, even in the last row, whose body would be usable with a 200.
    const struct {
        int status;
        const char* body;
        int text;
    } cases[] = {
        {200, R"({"id": "k3m9p2q8r4s6", "error_code": 0})", 42},
        {200, R"({"key": "0123456789", "error_code": 0})", 42},
        {200, R"({"id": "k3m9p2q8r4s6", "key": "0123456789"})", 42},
        {200, R"({"id": "k3m9p2q8r4s6", "key": "0123456789", "error_code": 1})", 42},
        {200, R"({"id": "k3m9p2q8r4s6", "key": 123, "error_code": 0})", 42},
        {200, R"({"id": "k3m9p2q8r4s6", "key": "0123456789", "error_code": "0"})", 42},
        {200, "<html>ok</html>", 42},
        {200, "", 42},
        {413, R"({"error_code": 3})", 51},
        {401, R"({"error_code": 4})", 51},
        {500, R"({"id": "k3m9p2q8r4s6", "key": "0123456789", "error_code": 0})", 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Has to come before upload(), because loading the screen sends the request. It replaces
        // the answer of the row before.
        stubAnswer("POST", {c.status, c.body});
        DataTransferStartLayer* screen = upload();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getResultText(), Localization::getText(c.text));
        expectNothingStored();
        expectNoExportLeft();
        screen->removeFromParent();
    }
    // Each upload sent the archive (as the export makes it again) with the two header lines.
    const std::string exported = userData->exportData();
    ASSERT_FALSE(exported.empty());
    const std::optional<std::vector<std::uint8_t>> archive = engine::FileUtils::getInstance().getDataFromFile(exported);
    ASSERT_TRUE(archive);
    const std::vector<StubRequest> requests = stubRequests();
    // Eleven rows and eleven requests: no refused answer was followed by a second try.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const StubRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/app-dm/backups/");
        EXPECT_EQ(request.contentType, "application/json; charset=utf-8;");
        EXPECT_EQ(request.token.size(), 64u);
        // The stub records only the length of a body, so lengths are what is compared here.
        EXPECT_EQ(request.bodySize, archive->size());
    }

    // Here no server answers at all, so there is no status to judge. That gives text 50, while a
    // server that answered with an error gave 51 above.
    nettest::RefusingPort refusing;
    setTransferServerUrl(refusing.url("/app-dm"));
    DataTransferStartLayer* screen = upload();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getResultText(), Localization::getText(50));
    expectNothingStored();
    expectNoExportLeft();
}

TEST_F(TransferUploadTest, AnAnswerAfterTheScreenHasGoneStoresNothing)
{
    useStub();
    // Set before the screen is loaded, so the answer cannot arrive while the screen still exists.
    holdStubAnswers();
    // A fully usable answer: if nothing is stored in the end, the reason can only be that the
    // screen has gone.
    stubAnswer("POST", {200, R"({"id": "k3m9p2q8r4s6", "key": "0123456789", "error_code": 0})"});
    auto* screen = addLayout<DataTransferStartLayer>(DataTransferStartLayer::kLayoutName);
    ASSERT_NE(screen, nullptr);
    // The request must have reached the stub before the screen is removed. Otherwise the test
    // might remove a screen that had sent nothing yet.
    ASSERT_TRUE(waitUntil([this] { return m_stub.heldCount() == 1; }));
    screen->removeFromParent();
    m_stub.release();
    // An empty queue shows that the answer is in. The half second after it leaves room for
    // anything still to run late, which would then show up as a stored id or key.
    EXPECT_TRUE(waitUntil([] { return engine::HttpClient::getInstance().getPendingCount() == 0; }));
    stepSeconds(0.5);
    expectNothingStored();
}

} // namespace
