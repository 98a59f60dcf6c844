#pragma once

#include "AlbumFixture.h"
#include "LoopbackServer.h"
#include "NyamoriServer.h"

#include <engine/render/Image.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class AlertLayer;
class DataTransferRestoreFormLayer;

// The transfer screens on their real layouts and art (AlbumFixture), with two servers on free
// loopback ports: the reference server in-process (sharing the game's secrets, as scripts/run
// starts it) and a stub whose answers each test chooses. The settings point the transfer at the
// reference server until useStub().
class TransferFixture : public AlbumFixture {
protected:
    // One answer of the stub, for one method.
    struct StubAnswer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    // One request the stub received.
    struct StubRequest {
        std::string method;
        std::string path;   // decoded
        std::string target; // as sent
        std::string contentType;
        std::string token;
        std::size_t bodySize = 0;
    };

    void SetUp() override;
    void TearDown() override;

    void useStub();
    void useReference();
    void setTransferServerUrl(const std::string& url);
    std::string referenceBase() const;
    std::string stubBase() const;

    // What the stub answers to GET, POST and DELETE under /app-dm/backups/, and the bytes it
    // serves under /app-dm/uploads/.
    void stubAnswer(const std::string& method, StubAnswer answer);
    void stubArchive(std::string bytes);
    // The stub holds every request until the test releases it (answers that come late).
    void holdStubAnswers() { m_holdStub = true; }
    // The same for archive downloads only.
    void holdStubDownloads() { m_holdDownloads = true; }
    std::vector<StubRequest> stubRequests();

    // Steps frames (yielding between them for the network) until done() holds.
    bool waitUntil(const std::function<bool()>& done);

    // The alerts on the running scene, oldest first.
    std::vector<AlertLayer*> alerts();
    std::string lastAlertMessage();
    // Types both fields of the restore form and presses its OK.
    void submitRestoreForm(DataTransferRestoreFormLayer* form, const std::string& code, const std::string& number);
    // Saves the running scene as build/screens/<name>.png and returns the picture.
    engine::Image screenshot(const std::string& name);

    // An upload straight to the reference server (as another device would have made it) of a
    // save archive holding data.json; its id, key and archive path.
    struct Upload {
        std::string id;
        std::string key;
        std::string path;
    };
    Upload uploadToReference(const std::string& json);

    // A zip archive (no password) of the named contents, in that order.
    static std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& entries);
    // The bytes of every file under the writable directory.
    std::uint64_t writableBytes() const;

    nettest::LoopbackServer m_stub;
    std::unique_ptr<server::NyamoriServer> m_reference;

private:
    std::string m_previousTransferUrl;
    std::string m_previousHelpHost;
    std::string m_previousResourceRoot;
    std::mutex m_stubMutex;
    std::map<std::string, StubAnswer> m_stubAnswers;
    std::string m_stubArchive;
    std::vector<StubRequest> m_stubRequests;
    std::atomic<bool> m_holdStub{false};
    std::atomic<bool> m_holdDownloads{false};
    std::unique_ptr<engine::SdlRenderer> m_screenshotRenderer;
};
