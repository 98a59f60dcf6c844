// The restore form of the device that takes a transfer over.
#include "TransferFixture.h"

#include "ServerTestSupport.h"

#include "GameCrypto.h"
#include "app/AlertLayer.h"
#include "protocol/Settings.h"
#include "field/MainScene.h"
#include "transfer/DataTransferArchive.h"
#include "transfer/DataTransferRestoreFormLayer.h"

#include "data/Localization.h"

#include <engine/io/FileUtils.h>
#include <engine/net/Downloader.h>
#include <engine/net/HttpClient.h>
#include <engine/render/Animation.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/ui/Text.h>

#include <nlohmann/json.hpp>
#include <engine/ui/TextField.h>

namespace {

// Shared steps for driving the form against a server and for looking at what it leaves in the
// writable directory. Tests that end in a scene change use the derived fixture further down.
class TransferRestoreTest : public TransferFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes up first; the reader is then registered before any test opens the
        // form's layout.
        TransferFixture::SetUp();
        DataTransferRestoreFormLayer::registerReader();
    }

    // The result can be null, so callers assert on it before they touch the form.
    DataTransferRestoreFormLayer* openForm()
    {
        return addLayout<DataTransferRestoreFormLayer>(DataTransferRestoreFormLayer::kLayoutName);
    }

    // Presses OK and waits until the loading overlay has gone (the alert is up then).
    void submitAndWait(DataTransferRestoreFormLayer* form, const std::string& code, const std::string& number)
    {
        submitRestoreForm(form, code, number);
        // Loading has to be on right after the press. If it were not, the wait below would succeed
        // at once and the caller would read an alert from before the answer. The form must also
        // stay alive during the wait, since the lambda holds a bare pointer.
        EXPECT_TRUE(form->isLoading());
        EXPECT_TRUE(waitUntil([form] { return !form->isLoading(); }));
    }

    // Plain concatenation, so m_directory has to end with a separator.
    std::string writable(const std::string& name) const { return m_directory + name; }
    bool exists(const std::string& name) const { return engine::FileUtils::getInstance().isFileExist(writable(name)); }
    // Whether anything of an extraction is left.
    bool staged() const
    {
        return engine::FileUtils::getInstance().isDirectoryExist(writable(DataTransferArchive::kStagingDirectoryName));
    }

    // Counts the stub's recorded requests by method; each comparison adds 0 or 1. DELETE is the
    // request that finishes a transfer, so a count of 0 means the server was not told that the
    // restore was done.
    int requestsOf(const std::string& method)
    {
        int count = 0;
        for (const StubRequest& request : stubRequests())
            count += request.method == method;
        return count;
    }
};

TEST_F(TransferRestoreTest, TheFormShowsItsTextsAndRemembersTheLanguage)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        // Set before the form opens, because the form takes its initial language from the user
        // data.
        userData->setLanguageCode(language);
        DataTransferRestoreFormLayer* form = openForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->getEnteredLanguageCode(), language);
        auto* title = dynamic_cast<engine::ui::Text*>(form->getChildByName("PopImageView")->getChildByName("TransferText"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), Localization::getText(34));
        EXPECT_FALSE(form->isLoading()) << "the form uploads nothing";
        form->removeFromParent();
    }
}

TEST_F(TransferRestoreTest, EmptyFieldsAreAskedForAndNothingIsSent)
{
    useStub();
    // Both fields empty has its own text, 49; a missing code alone gives 47 and a missing number
    // alone gives 48. One form serves all three cases, so a refused press must leave it usable.
    const struct {
        const char* code;
        const char* number;
        int text;
    } cases[] = {{"", "", 49}, {"", "0123456789", 47}, {"k3m9p2q8r4s6", "", 48}};
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        submitRestoreForm(form, c.code, c.number);
        EXPECT_EQ(lastAlertMessage(), Localization::getText(c.text));
        EXPECT_FALSE(form->isLoading());
        // The alert is closed and given half a second to go, so that the next pass reads its own
        // message.
        alerts().back()->close(nullptr);
        stepSeconds(0.5);
    }
    EXPECT_TRUE(stubRequests().empty());
}

TEST_F(TransferRestoreTest, ALookUpThatCannotBeUsedSaysWhyAndDownloadsNothing)
{
    useStub();
    // The HTTP status is judged first: 500 and 404 give text 51 whatever error_code the body
    // holds. Under 200, codes 9 and 10 have their own texts, and a path without a slash gives 55.
    // An unreadable body, a missing error_code, an empty or non-string path and code 2 all end in
    // 52, even when a usable path stands beside the missing code.
    const struct {
        int status;
        const char* body;
        int text;
    } cases[] = {
        {200, R"({"error_code": 0, "path": ""})", 52},
        {200, R"({"error_code": 0})", 52},
        {200, R"({"path": "ab/cdef"})", 52},
        {200, R"({"error_code": 2})", 52},
        {200, R"({"error_code": 9})", 53},
        {200, R"({"error_code": 10})", 54},
        {200, R"({"error_code": 0, "path": "abcdef"})", 55},
        {200, R"({"error_code": 0, "path": 17})", 52},
        {200, "<html>maintenance</html>", 52},
        {200, "", 52},
        {500, R"({"error_code": 5})", 51},
        {404, R"({"error_code": 2})", 51},
    };
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        stubAnswer("GET", {c.status, c.body});
        submitAndWait(form, "k3m9p2q8r4s6", "0123456789");
        EXPECT_EQ(lastAlertMessage(), Localization::getText(c.text));
        alerts().back()->close(nullptr);
        stepSeconds(0.5);
    }
    // Every recorded request has to be the look-up itself. A download would show up here as a
    // target under /uploads/.
    for (const StubRequest& request : stubRequests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/app-dm/backups/k3m9p2q8r4s6");
        EXPECT_EQ(request.contentType, "application/json; charset=utf-8;");
    }
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));

    // No server at all.
    nettest::RefusingPort refusing;
    // The form is already open when the base changes, so it has to read the setting at each
    // submission. A refused connection has no HTTP status and gets text 50 instead of 51.
    setTransferServerUrl(refusing.url("/app-dm"));
    submitAndWait(form, "k3m9p2q8r4s6", "0123456789");
    EXPECT_EQ(lastAlertMessage(), Localization::getText(50));
}

TEST_F(TransferRestoreTest, TheTypedCodeIsOnePathSegment)
{
    useStub();
    stubAnswer("GET", {200, R"({"error_code": 2})"});
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    // Left as typed, "../" would climb out of backups, and '?' and '#' would end the path early.
    // Error code 2 stops the restore after the look-up, hence exactly one request.
    submitAndWait(form, "../uploads/x y?z#", "0123456789");
    const std::vector<StubRequest> requests = stubRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/app-dm/backups/%2E%2E%2Fuploads%2Fx%20y%3Fz%23");
}

TEST_F(TransferRestoreTest, ADownloadThatFailsShowsTheDownloadersReason)
{
    useStub();
    // The look-up succeeds, but no archive is given to the stub, so the request for ab/cdef.zip is
    // answered 404.
    stubAnswer("GET", {200, R"({"error_code": 0, "path": "ab/cdef"})"});
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    submitAndWait(form, "k3m9p2q8r4s6", "0123456789");
    // The text comes from the downloader and not from the localization table, so the test searches
    // it for the status number instead of comparing the whole message.
    EXPECT_NE(lastAlertMessage().find("404"), std::string::npos) << lastAlertMessage();
    ASSERT_NE(form->getDownloader(), nullptr);
    EXPECT_EQ(form->getDownloader()->getOptions().connectTimeout, std::chrono::seconds(8));
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
    EXPECT_EQ(stubRequests().back().target, "/app-dm/uploads/ab/cdef.zip");
    EXPECT_EQ(requestsOf("DELETE"), 0);
}

TEST_F(TransferRestoreTest, AnArchiveThatIsNoSaveIsRemovedWithoutExtractingAnything)
{
    useStub();
    stubAnswer("GET", {200, R"({"error_code": 0, "path": "ab/cdef"})"});
    // Kept for comparison at the end: the first archive carries an entry with the database's name,
    // and unpacking it would overwrite the live file. The check for emptiness keeps that
    // comparison from passing on two failed reads.
    const std::string database = engine::FileUtils::getInstance().getStringFromFile(writable("UserDefault.sqlite"));
    ASSERT_FALSE(database.empty());
    // Three ways not to be a save: an entry that does not belong beside data.json, bytes that are
    // no zip, and a zip without entries. Each gets the same text, 56, and leaves no file behind.
    for (const std::string& archive : {archiveOf({{"data.json", R"({"silver": 1})"}, {"UserDefault.sqlite", "gone"}}),
                                       std::string("not a zip archive at all"), archiveOf({})}) {
        stubArchive(archive);
        DataTransferRestoreFormLayer* form = openForm();
        ASSERT_NE(form, nullptr);
        submitAndWait(form, "k3m9p2q8r4s6", "0123456789");
        EXPECT_EQ(lastAlertMessage(), Localization::getText(56));
        EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
        EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kDocumentName));
        EXPECT_FALSE(staged());
        alerts().back()->close(nullptr);
        form->removeFromParent();
        stepSeconds(0.5);
    }
    EXPECT_EQ(engine::FileUtils::getInstance().getStringFromFile(writable("UserDefault.sqlite")), database);
    EXPECT_EQ(requestsOf("DELETE"), 0);
}

TEST_F(TransferRestoreTest, AWrongAuthenticationNumberFailsTheExtractionAndRemovesTheArchive)
{
    const Upload upload = uploadToReference(R"({"silver": 4321})");
    ASSERT_FALSE(upload.id.empty());
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    // The key is made during the upload, so the wrong number is picked to differ from it: ones if
    // the key happens to be ten zeros, otherwise zeros.
    const std::string wrong = upload.key == "0000000000" ? "1111111111" : "0000000000";
    submitAndWait(form, upload.id, wrong);
    EXPECT_EQ(lastAlertMessage(), Localization::getText(56));
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kDocumentName));
    EXPECT_FALSE(staged());
    EXPECT_EQ(userData->getDataRestoreState(), 0);
    // The download ran to its end, so the failure belongs to the extraction and not to the
    // transfer of the file.
    EXPECT_EQ(form->getDownloadProgress(), 100.0f);
}

TEST_F(TransferRestoreTest, AnswersAfterTheFormHasGoneAreIgnored)
{
    useStub();
    holdStubAnswers();
    // Code 10 would raise an alert on a form that is still open, so silence later shows that the
    // answer was dropped.
    stubAnswer("GET", {200, R"({"error_code": 10})"});
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    submitRestoreForm(form, "k3m9p2q8r4s6", "0123456789");
    // Waits until the server holds the request. Removing the form earlier could test a request
    // that had not been sent yet.
    ASSERT_TRUE(waitUntil([this] { return m_stub.heldCount() == 1; }));
    form->removeFromParent();
    m_stub.release();
    // The client must have finished with the answer before the alerts are checked; otherwise the
    // list would be empty simply because nothing had arrived.
    EXPECT_TRUE(waitUntil([] { return engine::HttpClient::getInstance().getPendingCount() == 0; }));
    stepSeconds(0.5);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TransferRestoreTest, ADownloadFinishingAfterTheFormLeftTheStageReportsNothing)
{
    useStub();
    holdStubDownloads();
    stubAnswer("GET", {200, R"({"error_code": 0, "path": "ab/cdef"})"});
    // A proper save, so a form still on stage would go on to import it. Only the download is held;
    // the look-up before it is answered normally.
    stubArchive(servertest::saveArchive(R"({"silver": 1})"));
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    // The reference also keeps the pointer valid for the downloader calls after removal. With the
    // object alive, being off stage is what has to stop the restore.
    engine::RefPtr<DataTransferRestoreFormLayer> kept(form); // off stage, not destroyed
    submitRestoreForm(form, "k3m9p2q8r4s6", "0123456789");
    ASSERT_TRUE(waitUntil([this] { return m_stub.heldCount() == 1; }));
    form->removeFromParent();
    m_stub.release();
    ASSERT_NE(form->getDownloader(), nullptr);
    ASSERT_TRUE(waitUntil([form] { return form->getDownloader()->getActiveCount() == 0; }));
    stepSeconds(1.0);
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kDocumentName)) << "nothing was extracted";
    EXPECT_EQ(requestsOf("DELETE"), 0);
}

} // namespace

namespace {

// For restores that get as far as the import. Success replaces the running scene, so waiting for
// the loading overlay to go would not be enough here.
class TransferRestoreDoneTest : public TransferRestoreTest {
protected:
    // Restores `upload` and waits for the main scene the form fades to.
    void restore(const Upload& upload)
    {
        DataTransferRestoreFormLayer* form = openForm();
        ASSERT_NE(form, nullptr);
        // Taken before the press, so that the wait can recognise the new scene by its pointer.
        engine::Scene* before = director.getRunningScene();
        submitRestoreForm(form, upload.id, upload.key);
        ASSERT_TRUE(waitUntil([this, before] { return director.getRunningScene() != before; }));
        stepSeconds(1.5);
        // The fixture's scene is pointed at the new one, which the callers inspect afterwards. The
        // form belonged to the old scene and is not used again.
        scene = director.getRunningScene();
    }
};

TEST_F(TransferRestoreDoneTest, ARestoreImportsTheSaveFinishesTheTransferAndTheMainSceneSaysSoOnce)
{
    userData->setIsFromSecond(true);
    userData->setTutorialDone();
    const Upload upload = uploadToReference(R"({"silver": 4321, "gold": 17})");
    ASSERT_FALSE(upload.id.empty());
    restore(upload);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<MainScene*>(scene->getChildren().front().get()), nullptr);
    EXPECT_EQ(userData->getSilver(), 4321);
    EXPECT_EQ(userData->getGold(), 17);
    EXPECT_TRUE(exists("1700000000.png")) << "the photo came along";
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kDocumentName));
    EXPECT_FALSE(staged());
    EXPECT_EQ(lastAlertMessage(), Localization::getText(57));
    // Back at 0 after the message was shown, so a later main scene has no finished restore to
    // announce.
    EXPECT_EQ(userData->getDataRestoreState(), 0);

    // The transfer is finished: the source device's cancel is answered 8.
    httplib::Client client("127.0.0.1", m_reference->port());
    // Plays the source device with a raw DELETE, signed with the same token secret. The form has
    // already sent its own DELETE for this id, so this one comes second.
    const httplib::Result cancel = client.Delete(
        ("/app-dm/backups/" + upload.id).c_str(),
        {{"Token", server::makeAppToken(tama::Settings::getInstance().getTokenSecret(), "0a1b2c3d")}});
    // Without a response the result is empty, and reading cancel->body would not be allowed. The
    // default -1 below keeps a missing error_code apart from the expected 8.
    ASSERT_TRUE(cancel);
    EXPECT_EQ(nlohmann::json::parse(cancel->body).value("error_code", -1), 8);
}

TEST_F(TransferRestoreDoneTest, ASaveInAnotherLanguageRebuildsTheMasterDataAndTheEatingAnimation)
{
    userData->setIsFromSecond(true);
    userData->setTutorialDone();
    // The save carries language 3, so starting from 1 makes the import a real change of language.
    ASSERT_EQ(userData->getLanguageCode(), 1);
    const Upload upload = uploadToReference(R"({"language_code": 3, "silver": 10})");
    ASSERT_FALSE(upload.id.empty());
    gameData->loadTables(m_directory + "no-such-folder"); // so that a reload shows
    // Proves the tables are empty, so the names and the 45 cats found later must come from a
    // reload during the restore.
    ASSERT_TRUE(gameData->getCats().empty());
    restore(upload);
    EXPECT_EQ(userData->getLanguageCode(), 3);
    // The Simplified Chinese master data, in the Japanese tables' number of records.
    EXPECT_EQ(engine::lookup(gameData->getCatData(1), "name").asString(), "橘猫");
    EXPECT_EQ(engine::lookup(gameData->getFriendData(3), "name").asString(), "鸭子嘎嘎");
    EXPECT_EQ(gameData->getCats().size(), 45u);
    engine::Animation* eating = engine::AnimationCache::getInstance().getAnimation("ANIMETION_EAT");
    ASSERT_NE(eating, nullptr);
    ASSERT_EQ(eating->getFrames().size(), 2u);
    // Compares frame pointers: the cached animation has to hold the very frame registered as
    // mogu1_zh.png, which an animation left over from Japanese would not.
    EXPECT_EQ(eating->getFrames()[0].spriteFrame.get(),
              engine::SpriteFrameCache::getInstance().getSpriteFrameByName("mogu1_zh.png"));
    EXPECT_EQ(lastAlertMessage(), Localization::getText(57));
    screenshot("transfer-restored-main-3");
}

TEST_F(TransferRestoreDoneTest, AFinishThatFailsLeavesTheImportedSaveAndTheFormOpen)
{
    useStub();
    stubAnswer("GET", {200, R"({"error_code": 0, "path": "ab/cdef"})"});
    // The DELETE comes after the import. Its error code 2 gives text 52, as in a look-up, but the
    // silver and the photo already taken over are not rolled back.
    stubAnswer("DELETE", {200, R"({"error_code": 2})"});
    stubArchive(servertest::saveArchive(R"({"silver": 777})"));
    DataTransferRestoreFormLayer* form = openForm();
    ASSERT_NE(form, nullptr);
    submitAndWait(form, "k3m9p2q8r4s6", "anything"); // the stub's archive has no password
    EXPECT_EQ(lastAlertMessage(), Localization::getText(52));
    EXPECT_EQ(userData->getSilver(), 777);
    EXPECT_TRUE(exists("1700000000.png")) << "the imported save keeps its photo";
    // The archive and the document served the import; nothing of them is left.
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
    EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kDocumentName));
    EXPECT_FALSE(staged());
    // Still a child of the same scene: no fade to the main scene has begun, and the restore state
    // stays 0.
    EXPECT_EQ(form->getParent(), scene);
    EXPECT_EQ(userData->getDataRestoreState(), 0);
    // The last request went to the backup and not to the archive, so the finish was tried after
    // the download.
    EXPECT_EQ(stubRequests().back().target, "/app-dm/backups/k3m9p2q8r4s6");
}

TEST_F(TransferRestoreDoneTest, ADocumentThatDoesNotImportFailsWithText56)
{
    useStub();
    stubAnswer("GET", {200, R"({"error_code": 0, "path": "ab/cdef"})"});
    // A JSON array where an object is needed, an empty document and broken syntax. The archive
    // around them is well formed, so it is the content of data.json that fails, with the same text
    // as a failed extraction.
    for (const std::string& document : {std::string("[1, 2]"), std::string(""), std::string("{broken")}) {
        SCOPED_TRACE(document);
        stubArchive(archiveOf({{"data.json", document}}));
        DataTransferRestoreFormLayer* form = openForm();
        ASSERT_NE(form, nullptr);
        submitAndWait(form, "k3m9p2q8r4s6", "0123456789");
        EXPECT_EQ(lastAlertMessage(), Localization::getText(56));
        EXPECT_FALSE(exists(DataTransferRestoreFormLayer::kArchiveName));
        EXPECT_FALSE(staged());
        alerts().back()->close(nullptr);
        form->removeFromParent();
        stepSeconds(0.5);
    }
    // A failed import must not finish the transfer, so no DELETE is sent for any of the three.
    EXPECT_EQ(requestsOf("DELETE"), 0);
}

} // namespace
