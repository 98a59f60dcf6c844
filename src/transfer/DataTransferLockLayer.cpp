/*
 * Shows the stored transfer id and code and lets the player cancel the transfer. A tap on the
 * cancel text opens the confirmation popup, whose callback shows the loading overlay and, after a
 * short delay, sends a Delete request. The answer arrives in onHttpRequestCompleted, which either
 * clears the stored transfer and returns to the main scene or keeps the lock and hides the overlay
 * again.
 */
#include "transfer/DataTransferLockLayer.h"
#include "transfer/TransferCodeCopy.h"

#include "app/Audio.h"
#include "scene/SceneFlow.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "protocol/TransferAnswer.h"
#include "transfer/DataTransferAnswer.h"
#include "transfer/DataTransferCancelConfirmLayer.h"
#include "transfer/DataTransferRequest.h"
#include "transfer/DataTransferTexts.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/net/HttpResponse.h>
#include <engine/ui/Text.h>

DataTransferLockLayer* DataTransferLockLayer::create()
{
    return engine::createObject<DataTransferLockLayer>();
}

void DataTransferLockLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(
        kReaderName, []() -> engine::Node* { return DataTransferLockLayer::create(); });
}

void DataTransferLockLayer::onEnter()
{
    // Calls TamaLayer directly and so skips DataTransferStartLayer's own onEnter; the texts are
    // set up here instead.
    tama::TamaLayer::onEnter();
    setUpTexts();
    if (auto* cancel = dynamic_cast<engine::ui::Text*>(findInPopup(kCancelName)))
        cancel->setString(DataTransferTexts::getCancelTransfer());
    tama::UserData* userData = tama::UserData::getInstance();
    showResult(Localization::getDataTransferLock(userData->getDataTransferId(), userData->getDataTransferCode()));
    TransferCodeCopy::attach(getChildByName(kPopupName), userData->getDataTransferId(), userData->getDataTransferCode(),
                             engine::Vec2(300, 300));
}

void DataTransferLockLayer::onEnterTransitionDidFinish()
{
    // A plain layer's: the lock uploads nothing.
    tama::TamaLayer::onEnterTransitionDidFinish();
}

engine::ui::Widget::ClickCallback DataTransferLockLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onCancelClick")
        return [this](engine::Ref* sender) { onCancelClick(sender); };
    // Every other callback name of the layout is left to the start layer.
    return DataTransferStartLayer::onLocateClickCallback(callbackName);
}

void DataTransferLockLayer::onCancelClick(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The reader has to be registered before createNode loads the layout that names it.
    DataTransferCancelConfirmLayer::registerReader();
    auto* confirm =
        engine::LayoutLoader::getInstance().createNode<DataTransferCancelConfirmLayer>(DataTransferCancelConfirmLayer::kLayoutName);
    if (!confirm) {
        engine::log("transfer: %s did not load", DataTransferCancelConfirmLayer::kLayoutName);
        return;
    }
    confirm->setName(kCancelConfirmName);
    // Only a yes runs this callback; a no closes the popup and leaves the transfer as it is.
    confirm->setCallback([this] { onCancelConfirmed(); });
    addChild(confirm, kPopupZOrder);
}

void DataTransferLockLayer::onCancelConfirmed()
{
    // The overlay stays up from here until an answer hides it or the scene is replaced, so each
    // branch of onHttpRequestCompleted that stays on this screen has to call hideLoading.
    showLoading();
    runAfter(kShortDelaySeconds, [this] { cancelTransfer(); });
}

void DataTransferLockLayer::cancelTransfer()
{
    // The id is read when the request is sent, so it must stay stored until the server has
    // answered.
    sendRequest(engine::HttpRequest::Type::Delete,
                DataTransferRequest::backupUrl(tama::UserData::getInstance()->getDataTransferId()), "", {});
}

void DataTransferLockLayer::onHttpRequestCompleted(engine::HttpClient* /*client*/, engine::HttpResponse* response)
{
    // Without a usable answer the stored id and code are kept: the device stays locked and the
    // player can try to cancel again.
    if (!response || !response->isSucceeded()) {
        showAlert(Localization::getText(DataTransferAnswer::connectionFailureText(response)), false);
        hideLoading();
        return;
    }
    switch (tama::TransferAnswer::readCancel(response->getResponseDataString())) {
    case tama::TransferAnswer::Cancel::Cancelled:
    // Nothing was taken over, so there is nothing to wait for: keeping the lock would keep this
    // device locked for ever, every cancel answered the same.
    case tama::TransferAnswer::Cancel::NoSuchTransfer: {
        tama::UserData* userData = tama::UserData::getInstance();
        // The stored transfer is emptied before the main scene is made, because that scene covers
        // itself with this lock while a transfer is pending.
        userData->setDataTransferId("");
        userData->setDataTransferCode("");
        userData->setDataRestoreState(2);
        SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Main));
        break;
    }
    case tama::TransferAnswer::Cancel::TakenOver:
        showResult(Localization::getText(44));
        // The save now belongs to another device and no cancel can succeed, so the text that
        // starts one is hidden; the id and code stay stored, which keeps the lock.
        if (engine::Node* cancel = findInPopup(kCancelName))
            cancel->setVisible(false);
        hideLoading();
        break;
    // Unlike a transfer taken over, a refusal leaves the cancel text visible, so the player can
    // ask again.
    case tama::TransferAnswer::Cancel::Refused:
        showResult(Localization::getText(43));
        hideLoading();
        break;
    }
}
