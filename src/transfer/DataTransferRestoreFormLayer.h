#pragma once

#include "transfer/DataTransferStartLayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Downloader;
struct DownloadError;
namespace ui {
class TextField;
} // namespace ui
} // namespace engine

// The restore form ("setting/DataTransferRestoreFormLayer.csb", reader
// "DataTransferRestoreFormLayerReader") of the device that takes a transfer over. With the
// transfer code and the authentication number typed, OK looks the transfer up on the server,
// downloads its archive to "restore.zip" in the writable directory (within the settings'
// transfer download time-out), extracts it with the number as password into a staging
// directory beside it (DataTransferArchive: capped per entry and in all), imports "data.json"
// after a 0.5 s pause, moves the photos into place, removes the archive and the staging
// directory, tells the server the transfer is finished and reloads the game (restore state 1,
// the master data and the eating animation again when the save brought another language, a 1 s
// fade to the main scene). Every failure leaves the form open with an alert and nothing of the
// archive on the disk; a failed finish leaves the imported save (and its photos) in place.
// Answers and download reports that come after the form has left the stage are ignored.
//
// Nodes: "PopImageView" holding "TransferText", "IdTextFieldBGSprite" with the text field
// "TextField" (the transfer code) and "CodeTextFieldBGSprite" with "TextField" (the
// authentication number). Main thread only.
class DataTransferRestoreFormLayer : public DataTransferStartLayer {
public:
    static constexpr const char* kReaderName = "DataTransferRestoreFormLayerReader";
    static constexpr const char* kLayoutName = "setting/DataTransferRestoreFormLayer.csb";
    static constexpr const char* kIdFieldHolderName = "IdTextFieldBGSprite";
    static constexpr const char* kCodeFieldHolderName = "CodeTextFieldBGSprite";
    static constexpr const char* kFieldName = "TextField";
    static constexpr const char* kIdCaptionName = "IdCaptionText";
    static constexpr const char* kCodeCaptionName = "CodeCaptionText";
    static constexpr const char* kArchiveName = "restore.zip";
    static constexpr const char* kDocumentName = "data.json";
    // The archive download's time to connect. A download that then goes without a byte for
    // the settings' request time-out (in whole seconds, at least one) fails like any other, so a
    // silent server cannot hold the loading overlay longer than it would hold a request; one
    // still running after the settings' transfer download time-out fails too, so a server
    // that drips its bytes cannot hold it either.
    static constexpr int kConnectTimeoutMilliseconds = 8000;
    // Between the extraction and reading the document.
    static constexpr float kImportPauseSeconds = 0.5f;
    static constexpr float kReloadFadeSeconds = 1.0f;

    static DataTransferRestoreFormLayer* create();
    static void registerReader();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response) override;
    void onPositiveClick(engine::Ref* sender) override;
    virtual void onError(const engine::DownloadError& error);
    virtual void onProgress(std::int64_t total, std::int64_t downloaded, const std::string& url, const std::string& id);
    virtual void onSuccess(const std::string& url, const std::string& storagePath, const std::string& id);
    virtual void onNegativeClick(engine::Ref* sender);

    engine::ui::TextField* getIdField();
    engine::ui::TextField* getCodeField();
    // Download progress in per cent, as last reported.
    float getDownloadProgress() const { return m_downloadProgress; }
    // The downloader once the first download started (kept by the form).
    engine::Downloader* getDownloader() const { return m_downloader.get(); }
    // The language code read when the form entered the stage.
    int getEnteredLanguageCode() const { return m_languageCode; }

private:
    void lookUp();
    void onLookUpAnswer(const std::string& body);
    void download(const std::string& path);
    void importArchive(const std::string& archivePath);
    void importDocument(const std::string& archivePath);
    void failImport(const std::string& archivePath);
    void finish();
    void onFinishAnswer(const std::string& body);
    void reload();
    void bindDownloader();

    std::shared_ptr<engine::Downloader> m_downloader;
    int m_languageCode = 0;
    float m_downloadProgress = 0.0f;
    // As typed when OK was pressed; the code names the transfer in the URLs, the number opens
    // the archive.
    std::string m_transferCode;
    std::string m_authenticationNumber;
};
