/*
 * Runs the restore as a chain of asynchronous steps, each started by the success of the one
 * before: look-up, download, extraction, import, finish request and reload. HTTP answers come back
 * through one handler that tells them apart by tag, while the downloader reports through its own
 * callbacks. The code and number typed at the start are kept in members, because later steps need
 * them long after the click. The loading overlay goes up at the click, and a failing step takes it
 * down and shows an alert, so the player can try again from the same form.
 */
#include "transfer/DataTransferRestoreFormLayer.h"

#include "app/Audio.h"
#include "app/GameReload.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "protocol/Settings.h"
#include "protocol/TransferAnswer.h"
#include "data/UserData.h"
#include "scene/SceneFlow.h"
#include "transfer/DataTransferAnswer.h"
#include "transfer/DataTransferArchive.h"
#include "transfer/DataTransferLeftovers.h"
#include "transfer/DataTransferRequest.h"
#include "transfer/DataTransferTexts.h"

#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/net/Downloader.h>
#include <engine/net/HttpResponse.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Text.h>
#include <engine/ui/TextField.h>

#include <algorithm>
#include <chrono>

namespace {

std::string writableDirectory()
{
    return engine::FileUtils::getInstance().getWritablePath();
}

// Where the downloaded archive is extracted until the restore has succeeded.
std::string stagingDirectory()
{
    return writableDirectory() + DataTransferArchive::kStagingDirectoryName;
}

// The settings' request time-out, as the time the archive download may go without a byte. The
// downloader counts it in whole seconds; a part of one counts as one.
std::chrono::seconds downloadStallTimeout()
{
    const int milliseconds = tama::Settings::getInstance().getHttpRequestTimeoutMs();
    // Rounds up to whole seconds: 2500 ms gives 3499 / 1000 = 3, and 2000 ms stays 2. A setting of
    // 0 would give 0, which the lower bound lifts to 1.
    return std::chrono::seconds(std::max(1, (milliseconds + 999) / 1000));
}

} // namespace

DataTransferRestoreFormLayer* DataTransferRestoreFormLayer::create()
{
    return engine::createObject<DataTransferRestoreFormLayer>();
}

void DataTransferRestoreFormLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(
        kReaderName, []() -> engine::Node* { return DataTransferRestoreFormLayer::create(); });
}

void DataTransferRestoreFormLayer::onEnter()
{
    // Calls the plain layer's version and skips DataTransferStartLayer's, so setUpTexts does not
    // run here and the title is set below instead.
    tama::TamaLayer::onEnter();
    if (auto* title = dynamic_cast<engine::ui::Text*>(findInPopup(kTitleName)))
        title->setString(Localization::getText(34));
    if (auto* caption = dynamic_cast<engine::ui::Text*>(findInPopup(kIdCaptionName)))
        caption->setString(DataTransferTexts::getTransferCodeCaption());
    if (auto* caption = dynamic_cast<engine::ui::Text*>(findInPopup(kCodeCaptionName)))
        caption->setString(DataTransferTexts::getAuthenticationNumberCaption());
    // Must be read before an import can replace the user data; reload() compares it with the
    // language of the restored save.
    m_languageCode = tama::UserData::getInstance()->getLanguageCode();
    // onExit empties the downloader's callbacks, so a form that enters the stage again with an
    // existing downloader has to bind them anew.
    if (m_downloader)
        bindDownloader();
}

void DataTransferRestoreFormLayer::onEnterTransitionDidFinish()
{
    // A plain layer's: the form uploads nothing.
    tama::TamaLayer::onEnterTransitionDidFinish();
}

void DataTransferRestoreFormLayer::onExit()
{
    // The callbacks hold a bare `this`, and the HTTP guard does not cover the downloader. Emptying
    // them keeps a late report from reaching a form that is off the stage; the base class then
    // revokes the guard for the HTTP answers.
    if (m_downloader) {
        m_downloader->setSuccessCallback({});
        m_downloader->setProgressCallback({});
        m_downloader->setErrorCallback({});
    }
    DataTransferStartLayer::onExit();
}

engine::ui::Widget::ClickCallback DataTransferRestoreFormLayer::onLocateClickCallback(const std::string& callbackName)
{
    // Only the cancel button is resolved here. The base class resolves "onPositiveClick", and its
    // virtual call lands in this form's override.
    if (callbackName == "onNegativeClick")
        return [this](engine::Ref* sender) { onNegativeClick(sender); };
    return DataTransferStartLayer::onLocateClickCallback(callbackName);
}

engine::ui::TextField* DataTransferRestoreFormLayer::getIdField()
{
    engine::Node* holder = findInPopup(kIdFieldHolderName);
    return holder ? dynamic_cast<engine::ui::TextField*>(holder->getChildByName(kFieldName)) : nullptr;
}

engine::ui::TextField* DataTransferRestoreFormLayer::getCodeField()
{
    engine::Node* holder = findInPopup(kCodeFieldHolderName);
    return holder ? dynamic_cast<engine::ui::TextField*>(holder->getChildByName(kFieldName)) : nullptr;
}

void DataTransferRestoreFormLayer::onNegativeClick(engine::Ref* /*sender*/)
{
    // A further click while the form is closing plays no sound and starts no second close.
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    delayClose();
}

void DataTransferRestoreFormLayer::onPositiveClick(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    engine::ui::TextField* idField = getIdField();
    engine::ui::TextField* codeField = getCodeField();
    const std::string code = idField ? idField->getString() : "";
    const std::string number = codeField ? codeField->getString() : "";
    // Tested before the single fields, since otherwise two empty fields would get the alert for a
    // missing code alone.
    if (code.empty() && number.empty()) {
        showAlert(Localization::getText(49), false);
        return;
    }
    if (code.empty()) {
        showAlert(Localization::getText(47), false);
        return;
    }
    if (number.empty()) {
        showAlert(Localization::getText(48), false);
        return;
    }
    // Copied now because the fields can change while the steps run: the look-up and the finish
    // request must name the same transfer, and the extraction needs the number that was typed with
    // it.
    m_transferCode = code;
    m_authenticationNumber = number;
    showLoading();
    runAfter(kShortDelaySeconds, [this] { lookUp(); });
}

void DataTransferRestoreFormLayer::lookUp()
{
    sendRequest(engine::HttpRequest::Type::Get, DataTransferRequest::backupUrl(m_transferCode),
                DataTransferRequest::kLookUpTag, {});
}

void DataTransferRestoreFormLayer::onHttpRequestCompleted(engine::HttpClient* /*client*/, engine::HttpResponse* response)
{
    // Shared by the look-up and the finish request. When the finish request fails here, the import
    // has already taken place and is not undone.
    if (!response || !response->isSucceeded()) {
        showAlert(Localization::getText(DataTransferAnswer::connectionFailureText(response)), false);
        hideLoading();
        return;
    }
    const engine::HttpRequest* request = response->getHttpRequest();
    const std::string tag = request ? request->getTag() : "";
    // Look-up and finish use the same URL and the same handler, so the tag is what tells their
    // answers apart.
    if (tag == DataTransferRequest::kLookUpTag)
        onLookUpAnswer(response->getResponseDataString());
    else if (tag == DataTransferRequest::kFinishTag)
        onFinishAnswer(response->getResponseDataString());
}

void DataTransferRestoreFormLayer::onLookUpAnswer(const std::string& body)
{
    const tama::TransferAnswer::LookUp answer = tama::TransferAnswer::readLookUp(body);
    if (answer.isUsable()) {
        // The overlay stays up on this path; the download and the steps after it are responsible
        // for hiding it.
        download(answer.path);
        return;
    }
    showAlert(Localization::getText(DataTransferAnswer::lookUpFailureText(answer.errorCode)), false);
    hideLoading();
}

void DataTransferRestoreFormLayer::bindDownloader()
{
    m_downloader->setSuccessCallback([this](const std::string& url, const std::string& storagePath,
                                            const std::string& id) { onSuccess(url, storagePath, id); });
    m_downloader->setProgressCallback(
        [this](std::int64_t total, std::int64_t downloaded, const std::string& url, const std::string& id) {
            onProgress(total, downloaded, url, id);
        });
    m_downloader->setErrorCallback([this](const engine::DownloadError& error) { onError(error); });
}

void DataTransferRestoreFormLayer::download(const std::string& path)
{
    // The path comes from the server's answer, so its form is checked before it becomes part of a
    // URL.
    if (!DataTransferRequest::isArchivePath(path)) {
        showAlert(Localization::getText(55), false);
        hideLoading();
        return;
    }
    // Created at the first download and reused for later attempts, so the time-outs are those the
    // settings held at that moment.
    if (!m_downloader) {
        engine::Downloader::Options options;
        options.connectTimeout = std::chrono::milliseconds(kConnectTimeoutMilliseconds);
        options.stallTimeout = downloadStallTimeout();
        options.totalTimeout = std::chrono::milliseconds(tama::Settings::getInstance().getTransferDownloadTimeoutMs());
        m_downloader = std::make_shared<engine::Downloader>(options);
        bindDownloader();
    }
    // Clears the figure of an earlier attempt, which would otherwise be reported until the first
    // progress call.
    m_downloadProgress = 0.0f;
    m_downloader->download(DataTransferRequest::archiveUrl(path), writableDirectory() + kArchiveName, "");
}

void DataTransferRestoreFormLayer::onError(const engine::DownloadError& error)
{
    hideLoading();
    showAlert(error.message, false);
}

void DataTransferRestoreFormLayer::onProgress(std::int64_t total, std::int64_t downloaded, const std::string& /*url*/,
                                              const std::string& /*id*/)
{
    // A total of 0 would divide by zero, so the last value is kept until a size is known. 512 of
    // 2048 bytes gives 25. The division is done in double because float cannot hold large byte
    // counts exactly.
    if (total > 0)
        m_downloadProgress = static_cast<float>(static_cast<double>(downloaded) * 100.0 / static_cast<double>(total));
}

void DataTransferRestoreFormLayer::onSuccess(const std::string& /*url*/, const std::string& storagePath,
                                             const std::string& /*id*/)
{
    importArchive(storagePath);
}

void DataTransferRestoreFormLayer::importArchive(const std::string& archivePath)
{
    // The typed number serves as the archive's password; if extraction fails, nothing has touched
    // the current save yet.
    if (!DataTransferArchive::extractToStaging(archivePath, stagingDirectory(), m_authenticationNumber)) {
        failImport(archivePath);
        return;
    }
    // The path is captured by value, since the caller's string may be gone when the pause ends.
    runAfter(kImportPauseSeconds, [this, archivePath] { importDocument(archivePath); });
}

void DataTransferRestoreFormLayer::importDocument(const std::string& archivePath)
{
    const std::string document =
        engine::FileUtils::getInstance().getStringFromFile(stagingDirectory() + "/" + kDocumentName);
    // The emptiness test comes first, so a missing or empty document never reaches importData.
    if (document.empty() || !tama::UserData::getInstance()->importData(document)) {
        failImport(archivePath);
        return;
    }
    // The save is in: its photos join it, and the archive and the document have served.
    if (!DataTransferArchive::moveIntoPlace(stagingDirectory(), writableDirectory()))
        engine::log("transfer: some photos of the restored save could not be kept");
    (void)engine::FileUtils::getInstance().removeFile(archivePath);
    // Has to follow moveIntoPlace, which takes the photos out of the staging directory. A photo
    // that could not be moved is only logged, because the save itself has been imported and the
    // restore goes on.
    DataTransferLeftovers::removeRestoreFiles(writableDirectory());
    finish();
}

void DataTransferRestoreFormLayer::failImport(const std::string& archivePath)
{
    (void)engine::FileUtils::getInstance().removeFile(archivePath);
    // Clears what a partial extraction may have left, so the next attempt does not start among old
    // files.
    DataTransferLeftovers::removeRestoreFiles(writableDirectory());
    showAlert(Localization::getText(56), false);
    hideLoading();
}

void DataTransferRestoreFormLayer::finish()
{
    // Sent only after a successful import. A failed import sends no Delete, so this form has not
    // ended the transfer on the server and the same code can be tried again.
    sendRequest(engine::HttpRequest::Type::Delete, DataTransferRequest::backupUrl(m_transferCode),
                DataTransferRequest::kFinishTag, {});
}

void DataTransferRestoreFormLayer::onFinishAnswer(const std::string& body)
{
    if (tama::TransferAnswer::readFinish(body)) {
        runAfter(kShortDelaySeconds, [this] { reload(); });
        return;
    }
    // The imported save stays. Pressing OK again repeats the whole chain from the look-up, not
    // just this request.
    showAlert(Localization::getText(52), false);
    hideLoading();
}

void DataTransferRestoreFormLayer::reload()
{
    tama::UserData* userData = tama::UserData::getInstance();
    userData->setDataRestoreState(1);
    DataTransferLeftovers::removeRestoreFiles(writableDirectory());
    // Compares the language from onEnter with the one the import brought: 1 before and 2 now
    // reloads, equal codes skip it. It comes before makeScene so that the main scene is built
    // after the reload.
    if (userData->getLanguageCode() != m_languageCode)
        tama::reloadGameForLanguage();
    SceneFlow::fadeTo(SceneFlow::makeScene(SceneFlow::Screen::Main), kReloadFadeSeconds);
}
