/*
 * Builds the confirm popup from its layout and routes its two buttons. show() stores the callback,
 * attaches the dialog and only then shows the message; a tap later reaches the click handlers
 * through the names resolved in onLocateClickCallback().
 */
#include "app/ConfirmAlertLayer.h"

#include "app/Audio.h"

#include <engine/layout/LayoutLoader.h>

ConfirmAlertLayer* ConfirmAlertLayer::create()
{
    return engine::createObject<ConfirmAlertLayer>();
}

ConfirmAlertLayer* ConfirmAlertLayer::show(engine::Node* parent, const std::string& message, std::function<void()> confirm)
{
    if (!parent)
        return nullptr;
    registerReaders();
    auto* dialog = engine::LayoutLoader::getInstance().createNode<ConfirmAlertLayer>(kLayoutName);
    if (!dialog)
        return nullptr;
    dialog->setConfirmCallback(std::move(confirm));
    parent->addChild(dialog, kPopupZOrder);
    dialog->showMessage(message, false);
    return dialog;
}

engine::ui::Widget::ClickCallback ConfirmAlertLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onPositiveClick")
        return [this](engine::Ref* sender) { onPositiveClick(sender); };
    if (callbackName == "onNegativeClick")
        return [this](engine::Ref* sender) { onNegativeClick(sender); };
    // Names not matched here are left to the base alert.
    return AlertLayer::onLocateClickCallback(callbackName);
}

void ConfirmAlertLayer::onPositiveClick(engine::Ref*)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Closing is requested before the callback runs, so the popup is already on its way out
    // whatever the callback does.
    delayClose();
    if (m_confirmCallback)
        m_confirmCallback();
}

void ConfirmAlertLayer::onNegativeClick(engine::Ref* sender)
{
    close(sender);
}
