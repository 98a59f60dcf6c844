// The lock screen of a device whose transfer is pending, and the main scene around it.
#include "TransferFixture.h"

#include "app/AlertLayer.h"
#include "field/MainScene.h"
#include "transfer/DataTransferCancelConfirmLayer.h"
#include "transfer/DataTransferLockLayer.h"

#include "data/Localization.h"

#include "GameCrypto.h"
#include "protocol/Settings.h"

#include <engine/net/HttpClient.h>
#include <engine/ui/Text.h>

namespace {

// Prepares a user on whose main scene the lock can appear, and gives the tests helpers to enter
// that scene, find the lock and cancel through its buttons as a player would.
class TransferLockTest : public TransferFixture {
protected:
    void SetUp() override
    {
        // userData is inherited from the base fixture, so the base set-up runs before anything is
        // written to it.
        TransferFixture::SetUp();
        userData->setIsFromSecond(true);
        userData->setTutorialDone();
        DataTransferLockLayer::registerReader();
    }

    // The lock needs both values; with either one missing the transfer does not count as pending,
    // so they are set together.
    void setPending(const std::string& id, const std::string& key)
    {
        userData->setDataTransferId(id);
        userData->setDataTransferCode(key);
    }

    // Enters a fresh main scene and returns its lock screen (nullptr when none is shown).
    DataTransferLockLayer* enterMainScene()
    {
        // The short run lets the new scene settle before its children are searched. Entering a
        // scene replaces the previous one, so a lock pointer from an earlier call must not be used
        // afterwards.
        enterScene(MainScene::createScene());
        stepSeconds(0.3);
        return findLock();
    }

    DataTransferLockLayer* findLock()
    {
        // The lock is a direct child of the scene's first child, and only that level is searched.
        // The result follows the scene member, which a test must update itself when the game
        // switches scenes.
        engine::Node* main = scene->getChildren().empty() ? nullptr : scene->getChildren().front().get();
        if (!main)
            return nullptr;
        for (const auto& child : main->getChildren())
            if (auto* lock = dynamic_cast<DataTransferLockLayer*>(child.get()))
                return lock;
        return nullptr;
    }

    static engine::Node* inPopup(engine::Node* layer, const char* name)
    {
        engine::Node* popup = layer->getChildByName("PopImageView");
        return popup ? popup->getChildByName(name) : nullptr;
    }

    // Taps the cancel link and yes in the question that follows.
    void confirmCancel(DataTransferLockLayer* lock)
    {
        // The question opens as a named child of the lock, so it is looked up there and not in the
        // scene. The yes button sends the request, and the lock counts as loading from that tap
        // until the answer is handled.
        tap(centreOf(inPopup(lock, DataTransferLockLayer::kCancelName)));
        auto* question = dynamic_cast<DataTransferCancelConfirmLayer*>(
            lock->getChildByName(DataTransferLockLayer::kCancelConfirmName));
        ASSERT_NE(question, nullptr);
        tap(centreOf(inPopup(question, "PositiveButton")));
        EXPECT_TRUE(lock->isLoading());
    }
};

TEST_F(TransferLockTest, APendingTransferCoversTheMainSceneWithTheCodeAndNumber)
{
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        // Set before the scene is built, so that the lock and the expected texts are in the same
        // language.
        userData->setLanguageCode(language);
        setPending("k3m9p2q8r4s6", "0123456789");
        DataTransferLockLayer* lock = enterMainScene();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->getLocalZOrder(), 6);
        EXPECT_EQ(lock->getResultText(), Localization::getDataTransferLock("k3m9p2q8r4s6", "0123456789"));
        EXPECT_FALSE(lock->isLoading()) << "the lock uploads nothing";
        auto* title = dynamic_cast<engine::ui::Text*>(inPopup(lock, "TransferText"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), Localization::getText(34));
        EXPECT_TRUE(inPopup(lock, DataTransferLockLayer::kCancelName)->isVisible());
    }
    // Half a transfer is none.
    setPending("k3m9p2q8r4s6", "");
    EXPECT_EQ(enterMainScene(), nullptr);
}

TEST_F(TransferLockTest, ACancelAnsweredEightKeepsTheLockAndHidesTheCancelText)
{
    useStub();
    // Code 8 comes with status 200, so it is a refusal by the server and not a failed request: the
    // message goes into the lock, no cancel link is offered any more, and the id and key stay.
    stubAnswer("DELETE", {200, R"({"error_code": 8})"});
    setPending("k3m9p2q8r4s6", "0123456789");
    DataTransferLockLayer* lock = enterMainScene();
    ASSERT_NE(lock, nullptr);
    confirmCancel(lock);
    ASSERT_TRUE(waitUntil([lock] { return !lock->isLoading(); }));
    EXPECT_EQ(lock->getResultText(), Localization::getText(44));
    EXPECT_FALSE(inPopup(lock, DataTransferLockLayer::kCancelName)->isVisible());
    EXPECT_EQ(userData->getDataTransferId(), "k3m9p2q8r4s6");
    EXPECT_EQ(userData->getDataTransferCode(), "0123456789");
    EXPECT_EQ(findLock(), lock);

    const std::vector<StubRequest> requests = stubRequests();
    // One confirmed question sends one request. Its path carries only the id, not the key.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[0].path, "/app-dm/backups/k3m9p2q8r4s6");
    EXPECT_EQ(requests[0].contentType, "application/json; charset=utf-8;");
    EXPECT_EQ(requests[0].token.size(), 64u);
}

TEST_F(TransferLockTest, ARefusedOrFailedCancelKeepsThePendingTransfer)
{
    // Only a numeric 0 or 2 releases the lock, so "0" and "2" as strings are refusals, as are a
    // missing code, broken JSON and an array. With a failing HTTP status the code in the body is
    // ignored: 500 with code 5 gives alert text 51.
    struct Case {
        int status;
        const char* body;
        bool alert; // else the message in the lock screen
        int text;
    } const cases[] = {
        {200, R"({"error_code": 3})", false, 43},
        {200, R"({"error_code": "2"})", false, 43},
        {200, R"({})", false, 43},
        {200, R"({"error_code": "0"})", false, 43},
        {200, "not json", false, 43},
        {200, "[0]", false, 43},
        {500, R"({"error_code": 5})", true, 51},
        {401, R"({"error_code": 4})", true, 51},
    };
    useStub();
    setPending("k3m9p2q8r4s6", "0123456789");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        stubAnswer("DELETE", {c.status, c.body});
        // Each case starts with a fresh lock, so a message left by the case before cannot satisfy
        // the checks.
        DataTransferLockLayer* lock = enterMainScene();
        ASSERT_NE(lock, nullptr);
        confirmCancel(lock);
        ASSERT_TRUE(waitUntil([lock] { return !lock->isLoading(); }));
        if (c.alert) {
            EXPECT_EQ(lastAlertMessage(), Localization::getText(c.text));
            // An alert lies over the lock without replacing its text, so the player can still read
            // the code and number.
            EXPECT_EQ(lock->getResultText(), Localization::getDataTransferLock("k3m9p2q8r4s6", "0123456789"));
        } else {
            EXPECT_EQ(lock->getResultText(), Localization::getText(c.text));
        }
        EXPECT_TRUE(inPopup(lock, DataTransferLockLayer::kCancelName)->isVisible());
        EXPECT_EQ(userData->getDataTransferId(), "k3m9p2q8r4s6");
        EXPECT_EQ(userData->getDataRestoreState(), 0);
    }

    // No server at all: text 50.
    nettest::RefusingPort refusing;
    setTransferServerUrl(refusing.url("/app-dm"));
    DataTransferLockLayer* lock = enterMainScene();
    ASSERT_NE(lock, nullptr);
    confirmCancel(lock);
    ASSERT_TRUE(waitUntil([lock] { return !lock->isLoading(); }));
    EXPECT_EQ(lastAlertMessage(), Localization::getText(50));
    EXPECT_EQ(userData->getDataTransferCode(), "0123456789");
}

TEST_F(TransferLockTest, ACancelledTransferReturnsToAPlayableMainSceneThatSaysSoOnce)
{
    // The upload is real, so the reference server knows the id that the lock will ask it to
    // delete.
    const Upload upload = uploadToReference(R"({"silver": 500})");
    ASSERT_FALSE(upload.id.empty());
    setPending(upload.id, upload.key);
    DataTransferLockLayer* lock = enterMainScene();
    ASSERT_NE(lock, nullptr);
    // The old scene is kept only to compare pointers: a different running scene is the sign that
    // the cancel went through.
    engine::Scene* locked = scene;
    confirmCancel(lock);
    ASSERT_TRUE(waitUntil([this, locked] { return director.getRunningScene() != locked; }));
    stepSeconds(0.5);
    // findLock searches this member, so without the update it would look in the scene that was
    // replaced.
    scene = director.getRunningScene();
    EXPECT_EQ(findLock(), nullptr);
    EXPECT_EQ(userData->getDataTransferId(), "");
    EXPECT_EQ(userData->getDataTransferCode(), "");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(lastAlertMessage(), Localization::getText(58));
    // The state is back at 0 once the message has been shown.
    EXPECT_EQ(userData->getDataRestoreState(), 0);

    // Once: the next visit of the main scene says nothing.
    EXPECT_EQ(enterMainScene(), nullptr);
    EXPECT_TRUE(alerts().empty());

    // The server forgot the upload: another device's look-up finds nothing.
    httplib::Client client("127.0.0.1", m_reference->port());
    // The token is made for a different device id, so the server sees this as a request from
    // another device.
    const httplib::Result lookUp = client.Get(
        ("/app-dm/backups/" + upload.id).c_str(),
        {{"Token", server::makeAppToken(tama::Settings::getInstance().getTokenSecret(), "0a1b2c3d")}});
    // The result is false only when no HTTP answer came. An answer without a path is what shows
    // that the upload is gone.
    ASSERT_TRUE(lookUp);
    EXPECT_EQ(lookUp->body.find("\"path\""), std::string::npos) << lookUp->body;
}

TEST_F(TransferLockTest, ATransferTheServerNoLongerKnowsUnlocksTheDeviceAndKeepsTheSave)
{
    // Someone with the code cancelled it first: the source's own cancel is answered 2.
    const Upload upload = uploadToReference(R"({"silver": 500})");
    ASSERT_FALSE(upload.id.empty());
    httplib::Client client("127.0.0.1", m_reference->port());
    const httplib::Result first = client.Delete(
        ("/app-dm/backups/" + upload.id).c_str(),
        {{"Token", server::makeAppToken(tama::Settings::getInstance().getTokenSecret(), "0a1b2c3d")}});
    ASSERT_TRUE(first);
    // Makes sure that this first cancel really succeeded; otherwise the lock's own would be
    // answered 0 and the case under test would not arise.
    ASSERT_NE(first->body.find("\"error_code\":0"), std::string::npos) << first->body;

    // Adding the difference brings the balance to exactly 1234 whatever it was: from 100 it adds
    // 1134.
    userData->addSilver(1234 - userData->getSilver());
    setPending(upload.id, upload.key);
    DataTransferLockLayer* lock = enterMainScene();
    ASSERT_NE(lock, nullptr);
    engine::Scene* locked = scene;
    confirmCancel(lock);
    // The message reads the lock only when the wait failed, and then its scene is still the
    // running one.
    ASSERT_TRUE(waitUntil([this, locked] { return director.getRunningScene() != locked; }))
        << "the lock stayed: " << lock->getResultText();
    stepSeconds(0.5);
    scene = director.getRunningScene();
    EXPECT_EQ(findLock(), nullptr);
    EXPECT_EQ(userData->getDataTransferId(), "");
    EXPECT_EQ(userData->getDataTransferCode(), "");
    EXPECT_EQ(lastAlertMessage(), Localization::getText(58));
    EXPECT_EQ(userData->getSilver(), 1234) << "the save of this device stays";
    EXPECT_EQ(enterMainScene(), nullptr);

    // The server lost it (its index gone): the same.
    useStub();
    stubAnswer("DELETE", {200, R"({"error_code": 2})"});
    setPending("k3m9p2q8r4s6", "0123456789");
    // The earlier lock and scene were replaced by the reload, so both pointers are taken anew
    // before the second cancel.
    lock = enterMainScene();
    ASSERT_NE(lock, nullptr);
    locked = scene;
    confirmCancel(lock);
    ASSERT_TRUE(waitUntil([this, locked] { return director.getRunningScene() != locked; }));
    stepSeconds(0.5);
    scene = director.getRunningScene();
    EXPECT_EQ(userData->getDataTransferId(), "");
    EXPECT_EQ(userData->getSilver(), 1234);
    EXPECT_EQ(enterMainScene(), nullptr);
}

TEST_F(TransferLockTest, AnAnswerAfterTheLockHasGoneIsIgnored)
{
    useStub();
    // Answers are held before the cancel is sent, so none can arrive while the lock is still on
    // screen.
    holdStubAnswers();
    stubAnswer("DELETE", {200, R"({"error_code": 0})"});
    setPending("k3m9p2q8r4s6", "0123456789");
    DataTransferLockLayer* lock = enterMainScene();
    ASSERT_NE(lock, nullptr);
    confirmCancel(lock);
    // A held request proves that the cancel reached the server. Only then is the lock removed,
    // which puts the answer after its removal.
    ASSERT_TRUE(waitUntil([this] { return m_stub.heldCount() == 1; }));
    lock->removeFromParent();
    m_stub.release();
    stepSeconds(0.5);
    // The client must have no request left, and the further steps give a late callback time to
    // run; without them the checks below could pass too early.
    EXPECT_TRUE(waitUntil([] { return engine::HttpClient::getInstance().getPendingCount() == 0; }));
    stepSeconds(0.5);
    // An answer of 0 handled by a live lock would have cleared the id, so finding it unchanged
    // shows that the answer was dropped.
    EXPECT_EQ(userData->getDataTransferId(), "k3m9p2q8r4s6");
    EXPECT_EQ(userData->getDataRestoreState(), 0);
    EXPECT_TRUE(alerts().empty());
}

} // namespace
