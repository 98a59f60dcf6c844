/*
 * Exports the save, posts it to the transfer server and shows the outcome, and supplies the popup,
 * overlay, delay and request helpers that the restore form builds on. Entering the stage prepares
 * the texts; the upload starts only when the enter transition has finished. Each request's answer
 * goes to a virtual handler, bound to a guard that is revoked on leaving the stage. The exported
 * file lives only from the export until the answer is handled or the upload is given up.
 */
#include "transfer/DataTransferStartLayer.h"
#include "transfer/TransferCodeCopy.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/LoadingLayer.h"
#include "scene/SceneFlow.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "protocol/TransferAnswer.h"
#include "transfer/DataTransferAnswer.h"
#include "transfer/DataTransferLeftovers.h"
#include "transfer/DataTransferRequest.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/net/HttpResponse.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

namespace {

const engine::Color4B kBlack(0, 0, 0, 255);

} // namespace

DataTransferStartLayer* DataTransferStartLayer::create()
{
    return engine::createObject<DataTransferStartLayer>();
}

void DataTransferStartLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(
        kReaderName, []() -> engine::Node* { return DataTransferStartLayer::create(); });
}

engine::Node* DataTransferStartLayer::findInPopup(const std::string& name)
{
    engine::Node* popup = getChildByName(kPopupName);
    return popup ? popup->getChildByName(name) : nullptr;
}

void DataTransferStartLayer::setUpTexts()
{
    if (auto* title = dynamic_cast<engine::ui::Text*>(findInPopup(kTitleName)))
        title->setString(Localization::getText(34));
    engine::Node* popup = getChildByName(kPopupName);
    if (auto* result = dynamic_cast<engine::ui::Text*>(findInPopup(kResultName))) {
        // The text widget is swapped for a label so that the line height can be set: a font size
        // of 24 gives 24 + 14 = 38. If no label comes back, the spacing step is skipped.
        if (engine::Label* label = CSUtils::replaceLabel(popup, result, false, kBlack))
            label->setLineHeight(label->getFontSize() + kResultLineSpacing);
    }
}

void DataTransferStartLayer::onEnter()
{
    tama::TamaLayer::onEnter();
    setUpTexts();
}

void DataTransferStartLayer::onEnterTransitionDidFinish()
{
    tama::TamaLayer::onEnterTransitionDidFinish();
    showLoading();
    showResult(Localization::getText(45));
    // The work is delayed because the export runs on the main thread and would hold up the first
    // drawing of the overlay and message.
    runAfter(kShortDelaySeconds, [this] { upload(); });
}

void DataTransferStartLayer::onExit()
{
    // From here on, answers still under way are dropped instead of calling into this layer. The
    // restore form's onExit ends in this method and relies on it too.
    m_httpGuard.revoke();
    tama::TamaLayer::onExit();
}

engine::ui::Widget::ClickCallback DataTransferStartLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onPositiveClick")
        return [this](engine::Ref* sender) { onPositiveClick(sender); };
    // An empty callback tells the caller that the name is not handled here.
    return {};
}

void DataTransferStartLayer::runAfter(float seconds, std::function<void()> work)
{
    // The delay is an action of this layer, not a free timer, so work that captures `this` cannot
    // outlive the layer.
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(work))));
}

void DataTransferStartLayer::sendRequest(engine::HttpRequest::Type type, const std::string& url,
                                         const std::string& tag, std::vector<char> body)
{
    // The handler is virtual, so a derived form receives its own answers through this same call.
    // The guard travels with the request and decides whether the lambda may still run.
    DataTransferRequest::send(
        type, url, tag, std::move(body),
        [this](engine::HttpClient* client, engine::HttpResponse* response) { onHttpRequestCompleted(client, response); },
        m_httpGuard);
}

namespace {

// The export is an unencrypted copy of the save: it goes as soon as it has served.
void removeExport()
{
    DataTransferLeftovers::removeUploadFiles(engine::FileUtils::getInstance().getWritablePath());
}

} // namespace

void DataTransferStartLayer::upload()
{
    // The result is the path of the exported archive; an empty string means that the export
    // failed.
    const std::string archive = tama::UserData::getInstance()->exportData();
    if (archive.empty()) {
        removeExport();
        // Without a server date the export refuses, and the server was not reachable either.
        const bool knowsServerDate = !tama::GameData::getInstance()->getDateString().empty();
        showResult(Localization::getText(knowsServerDate ? 41 : 50));
        hideLoading();
        return;
    }
    std::optional<std::vector<std::uint8_t>> bytes = engine::FileUtils::getInstance().getDataFromFile(archive);
    if (!bytes) {
        // The player sees the same text 41 as for a failed export, so the log is what tells the
        // two cases apart.
        engine::log("transfer: the exported archive %s cannot be read", archive.c_str());
        removeExport();
        showResult(Localization::getText(41));
        hideLoading();
        return;
    }
    // The request gets its own copy of the bytes, so the file on disk is no longer needed for
    // sending. The tag is empty because this screen sends one kind of request and its handler does
    // not look at the tag.
    sendRequest(engine::HttpRequest::Type::Post, DataTransferRequest::uploadUrl(), "",
                std::vector<char>(bytes->begin(), bytes->end()));
}

void DataTransferStartLayer::onHttpRequestCompleted(engine::HttpClient* /*client*/, engine::HttpResponse* response)
{
    // Answered or not, the upload is over; a new one exports afresh.
    removeExport();
    if (!response || !response->isSucceeded()) {
        showResult(Localization::getText(DataTransferAnswer::connectionFailureText(response)));
        hideLoading();
        return;
    }
    const tama::TransferAnswer::Upload upload = tama::TransferAnswer::readUpload(response->getResponseDataString());
    if (upload.succeeded) {
        tama::UserData* userData = tama::UserData::getInstance();
        // Id and key are stored before they are shown, so the pending transfer is recorded by the
        // time the player can read them.
        userData->setDataTransferId(upload.id);
        userData->setDataTransferCode(upload.key);
        showResult(Localization::getDataTransferResult(upload.id, upload.key));
        TransferCodeCopy::attach(getChildByName(kPopupName), upload.id, upload.key, engine::Vec2(300, 250));
    } else {
        showResult(Localization::getText(42));
    }
    hideLoading();
}

void DataTransferStartLayer::showLoading()
{
    // Keeps at most one overlay under this name. hideLoading removes a single child, so a second
    // one would stay and cover the popup.
    if (getChildByName(kLoadingName))
        return;
    LoadingLayer* loading = LoadingLayer::create();
    loading->setName(kLoadingName);
    addChild(loading, kLoadingZOrder);
}

void DataTransferStartLayer::hideLoading()
{
    // Does nothing without an overlay, so every way out may call it without checking first.
    if (engine::Node* loading = getChildByName(kLoadingName))
        loading->removeFromParent();
}

bool DataTransferStartLayer::isLoading() const
{
    return getChildByName(kLoadingName) != nullptr;
}

void DataTransferStartLayer::showResult(const std::string& text)
{
    engine::Node* result = findInPopup(kResultName);
    // Both types have to be handled: the node is a label after setUpTexts has replaced it, and
    // still a text widget if that did not happen.
    if (auto* label = dynamic_cast<engine::Label*>(result))
        label->setString(text);
    else if (auto* widget = dynamic_cast<engine::ui::Text*>(result))
        widget->setString(text);
    else
        engine::log("transfer: %s has no %s to show a message in", getName().c_str(), kResultName);
}

std::string DataTransferStartLayer::getResultText()
{
    engine::Node* result = findInPopup(kResultName);
    if (auto* label = dynamic_cast<engine::Label*>(result))
        return label->getString();
    if (auto* widget = dynamic_cast<engine::ui::Text*>(result))
        return widget->getString();
    return {};
}

void DataTransferStartLayer::onPositiveClick(engine::Ref* /*sender*/)
{
    // The flag is never reset, so repeated clicks during the delay or the fade cannot start a
    // second scene change. The restore form overrides this method and can be submitted again.
    if (m_positiveClicked)
        return;
    m_positiveClicked = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    runAfter(kShortDelaySeconds, [] { SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Main)); });
}
