/*
 * Prepares everything the transfer tests share: the loaded game resources, a real reference server
 * and a stub server with prepared answers, both on local ports. The game reaches whichever of them
 * the transfer URL in the global settings names, the reference server at first. Tests steer the
 * stub through answers, an archive and hold flags, which its handler reads under m_stubMutex while
 * it records each request. SetUp() keeps the previous settings and TearDown() puts them back,
 * after releasing held requests and shutting down the HTTP client. The helpers at the end fill in
 * forms, find alerts and build archives.
 */
#include "TransferFixture.h"

#include "NyamoriServer.h"
#include "ServerConfig.h"
#include "ServerTestSupport.h"

#include "app/AlertLayer.h"
#include "app/IntroAnimations.h"
#include "launch/IntroScene.h"
#include "protocol/Settings.h"
#include "field/MainScene.h"
#include "transfer/DataTransferRestoreFormLayer.h"
#include "protocol/zipper/Zipper.h"

#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/net/HttpClient.h>
#include <engine/render/ScreenCapture.h>
#include <engine/render/Image.h>
#include <engine/ui/TextField.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

// A failed ASSERT leaves this method at once and the test body is skipped, but TearDown() still
// runs. It must therefore cope with a fixture that is only partly set up.
void TransferFixture::SetUp()
{
    AlbumFixture::SetUp();
    tama::Settings& settings = tama::Settings::getInstance();

    // As the executable runs, so that the search paths a reload sets (relative ones) find res/.
    m_previousResourceRoot = engine::FileUtils::getInstance().getResourceRoot();
    engine::FileUtils::getInstance().setResourceRoot(NYAMORI_BINARY_DIR);

    // What the intro loads before the main scene can be shown.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    // The key parts have to be in the texture cache before the atlases below are loaded, since
    // their textures are decrypted with them.
    const auto key = settings.getAtlasKeyParts();
    for (int part = 0; part < 4; ++part)
        textures.setEncryptionKeyPart(part, key[static_cast<std::size_t>(part)]);
    for (const IntroScene::Atlas& atlas : IntroScene::kAtlases)
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas.plist, atlas.texture));
    IntroAnimations::registerAll(userData->getLanguageCode());
    userData->setAppVersion(MainScene::kAppVersion);
    // Nothing here looks at drawn frames but the screenshots, which draw on their own.
    director.setRenderer(nullptr);
    // Read before useReference() and the help host setting below overwrite them. The settings are
    // one object for the whole process, so they would otherwise carry over into later tests.
    m_previousTransferUrl = settings.getTransferServerUrl();
    m_previousHelpHost = settings.getHelpWebHost();

    server::ServerConfig config;
    // Port 0 lets the system choose a free one. The real number is known only after start(), which
    // is why the addresses are put together later from port().
    config.port = 0;
    config.dataDirectory = m_directory + "server-data";
    config.newsTextKey = settings.getNewsTextKey();
    // The same secret as the game's, so that tokens the game makes are accepted by this server.
    config.tokenSecret = settings.getTokenSecret();
    // The server's time stands still, so its answers do not depend on when the tests run.
    config.clock = [] { return servertest::kStartTime; };
    m_reference = std::make_unique<server::NyamoriServer>(config);
    ASSERT_TRUE(m_reference->start());

    // Serves all three methods and runs on the stub server's threads, not on the test's.
    // Everything it shares with the test's setters therefore needs the mutex.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        StubAnswer answer;
        // rfind with start position 0 can match only at the beginning, so this is a test for the
        // prefix. Such paths get the archive; all others get the answer prepared for their method.
        const bool download = request.path.rfind("/app-dm/uploads/", 0) == 0;
        {
            // The lock ends with this block, before the request may be held. If it were kept while
            // waiting, the test would hang in stubRequests() or stubAnswer().
            std::lock_guard lock(m_stubMutex);
            // Recorded before any holding, so a test can already see a request that is still
            // waiting for its answer.
            m_stubRequests.push_back({request.method, request.path, request.target,
                                      request.get_header_value("Content-Type"), request.get_header_value("Token"),
                                      request.body.size()});
            if (download) {
                answer.contentType = "application/zip";
                answer.body = m_stubArchive;
                // An empty archive means that none was prepared, and the download is answered as
                // not found.
                answer.status = m_stubArchive.empty() ? 404 : 200;
            } else if (auto found = m_stubAnswers.find(request.method); found != m_stubAnswers.end()) {
                answer = found->second;
            } else {
                answer.status = 404;
                answer.body = R"({"error_code": 2})";
            }
        }
        // m_holdStub stops every request. m_holdDownloads stops only the archive, so the requests
        // leading up to it are still answered.
        if (m_holdStub || (download && m_holdDownloads))
            m_stub.holdUntilReleased();
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    };
    m_stub.server().Get(R"(/app-dm/.*)", handler);
    m_stub.server().Post(R"(/app-dm/.*)", handler);
    m_stub.server().Delete(R"(/app-dm/.*)", handler);
    ASSERT_TRUE(m_stub.start());

    // Possible only now that the reference server has a port. The text loaded next holds only the
    // help host and relies on the transfer URL set here staying as it is.
    useReference();
    ASSERT_TRUE(settings.loadFromText(nlohmann::json {{"help_web_host", "http://127.0.0.1:" +
                                                           std::to_string(m_reference->port())}}.dump(),
                                      "test"));
}

void TransferFixture::TearDown()
{
    // Comes first: a handler that is still held would keep its connection open while the client
    // and the server are being shut down.
    m_stub.release();
    // Ends the client's requests while the servers and the test's objects still exist, so no late
    // answer reaches something already destroyed.
    engine::HttpClient::getInstance().shutdown();
    m_screenshotRenderer.reset();
    engine::LayoutLoader::getInstance().purge();
    AlbumFixture::TearDown();
    engine::FileUtils::getInstance().setResourceRoot(m_previousResourceRoot);
    m_stub.stop();
    m_reference.reset();
    (void)tama::Settings::getInstance().loadFromText(
        nlohmann::json {{"transfer_server_url", m_previousTransferUrl}, {"help_web_host", m_previousHelpHost}}.dump(),
        "test");
}

// A failed ASSERT in here returns only from this helper. The failure is recorded, but the calling
// test goes on.
void TransferFixture::setTransferServerUrl(const std::string& url)
{
    ASSERT_TRUE(tama::Settings::getInstance().loadFromText(nlohmann::json {{"transfer_server_url", url}}.dump(), "test"));
}

// Ends in the same /app-dm as stubBase(), so the paths the game requests are alike on both
// servers.
std::string TransferFixture::referenceBase() const
{
    return "http://127.0.0.1:" + std::to_string(m_reference->port()) + "/app-dm";
}

std::string TransferFixture::stubBase() const
{
    return m_stub.url("/app-dm");
}

void TransferFixture::useStub()
{
    setTransferServerUrl(stubBase());
}

void TransferFixture::useReference()
{
    setTransferServerUrl(referenceBase());
}

// Keeps one answer for each method. It serves every later request with that method until it is
// replaced; a method without one gets a 404 with error code 2.
void TransferFixture::stubAnswer(const std::string& method, StubAnswer answer)
{
    std::lock_guard lock(m_stubMutex);
    m_stubAnswers[method] = std::move(answer);
}

// Passing an empty string makes downloads answer 404 again.
void TransferFixture::stubArchive(std::string bytes)
{
    std::lock_guard lock(m_stubMutex);
    m_stubArchive = std::move(bytes);
}

// Returns a copy made under the lock, because the handler may add to the list while the test reads
// its result.
std::vector<TransferFixture::StubRequest> TransferFixture::stubRequests()
{
    std::lock_guard lock(m_stubMutex);
    return m_stubRequests;
}

bool TransferFixture::waitUntil(const std::function<bool()>& done)
{
    return nettest::pumpUntil(done);
}

namespace {

// Goes depth first and adds a node before its descendants, so a later entry comes later in the
// tree. An alert that is closing is left out, but its children are still searched.
void collectAlerts(engine::Node* node, std::vector<AlertLayer*>& found)
{
    for (const auto& child : node->getChildren()) {
        if (auto* alert = dynamic_cast<AlertLayer*>(child.get()); alert && !alert->isClosing())
            found.push_back(alert);
        collectAlerts(child.get(), found);
    }
}

} // namespace

// Searches only the running scene. Without one the list is empty. The pointers are borrowed and
// hold only as long as the alerts stay in the tree.
std::vector<AlertLayer*> TransferFixture::alerts()
{
    std::vector<AlertLayer*> found;
    if (engine::Scene* running = director.getRunningScene())
        collectAlerts(running, found);
    return found;
}

// Fills both fields and taps the button, but does not wait: what follows from sending the form has
// to be awaited by the caller.
void TransferFixture::submitRestoreForm(DataTransferRestoreFormLayer* form, const std::string& code,
                                        const std::string& number)
{
    ASSERT_NE(form->getIdField(), nullptr);
    ASSERT_NE(form->getCodeField(), nullptr);
    form->getIdField()->setString(code);
    form->getCodeField()->setString(number);
    engine::Node* ok = form->getChildByName("PopImageView")->getChildByName("PositiveButton");
    ASSERT_NE(ok, nullptr);
    tap(centreOf(ok));
}

engine::Image TransferFixture::screenshot(const std::string& name)
{
    // Made on first use and kept for later shots in the same test, so tests without screenshots do
    // not pay for a renderer.
    if (!m_screenshotRenderer)
        m_screenshotRenderer = engine::SdlRenderer::createHeadless(640, 1136);
    const std::filesystem::path folder = std::filesystem::path(NYAMORI_BINARY_DIR) / "screens";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    const engine::Image image = engine::captureNode(*m_screenshotRenderer, director.getRunningScene());
    EXPECT_TRUE(image.savePng(path)) << path;
    return image;
}

// An empty string stands for no open alert. The last entry is the one latest in the tree, not
// necessarily the one opened last.
std::string TransferFixture::lastAlertMessage()
{
    const std::vector<AlertLayer*> shown = alerts();
    return shown.empty() ? std::string() : shown.back()->getMessage();
}

// Puts a save on the reference server without going through the game, for tests that need one to
// restore. The upload's answer gives id and key; the path takes a second request with that id. If
// the upload is refused, a failure is recorded and all fields stay empty; if only the second
// request fails, just the path does.
TransferFixture::Upload TransferFixture::uploadToReference(const std::string& json)
{
    httplib::Client client("127.0.0.1", m_reference->port());
    httplib::Headers headers {{"Token", server::makeAppToken(tama::Settings::getInstance().getTokenSecret(), "0a1b2c3d")}};
    const httplib::Result upload = client.Post("/app-dm/backups/", headers, servertest::saveArchive(json), "application/zip");
    Upload result;
    if (!upload || upload->status != 200) {
        ADD_FAILURE() << "the reference server refused the upload";
        return result;
    }
    const nlohmann::json answer = nlohmann::json::parse(upload->body);
    result.id = answer.value("id", "");
    result.key = answer.value("key", "");
    const httplib::Result lookUp = client.Get(("/app-dm/backups/" + result.id).c_str(), headers);
    if (lookUp && lookUp->status == 200)
        result.path = nlohmann::json::parse(lookUp->body).value("path", "");
    return result;
}

std::string TransferFixture::archiveOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Declared outside the block because the writer fills it while working and it is read
    // afterwards. close() must come before that, as a zip's directory is written at its end.
    std::vector<unsigned char> bytes;
    {
        zipper::Zipper writer(bytes);
        for (const auto& [name, content] : entries) {
            std::stringstream stream(content);
            EXPECT_TRUE(writer.add(stream, name));
        }
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

// Adds up the sizes of the regular files in the test's directory and everything below it. The
// reference server's data directory lies there too, so its files are counted as well.
std::uint64_t TransferFixture::writableBytes() const
{
    std::uint64_t bytes = 0;
    // With error codes instead of exceptions, a directory that cannot be opened gives 0, and an
    // error on the way ends the walk with the sum so far. That is also why the loop calls
    // increment(error), as ++ would throw.
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(m_directory, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code sizeError;
        if (entry->is_regular_file(sizeError))
            bytes += entry->file_size(sizeError);
    }
    return bytes;
}
