/*
 * Runs the settings popup: two switches that change the user data directly, and entries that open
 * further screens as children of this layer. Each switch flips its stored flag and then redraws
 * both buttons from the user data, so the images follow what is stored. The screens go through
 * addScreen, and each one's reader is registered before its layout is built. Data transfer takes
 * two steps, with the selection screen's callback opening the start screen.
 */
#include "menu/SettingLayer.h"

#include "app/Audio.h"
#include "data/UserData.h"
#include "menu/CodeLayer.h"
#include "menu/LanguageLayer.h"
#include "menu/MenuTexts.h"
#include "transfer/DataTransferSelectionLayer.h"
#include "transfer/DataTransferStartLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeSettingLayer()
{
    return SettingLayer::create();
}

} // namespace

SettingLayer* SettingLayer::create()
{
    return engine::createObject<SettingLayer>();
}

void SettingLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("SettingLayerReader", &makeSettingLayer);
    LanguageLayer::registerReader();
    CodeLayer::registerReader();
}

void SettingLayer::onEnter()
{
    tama::TamaLayer::onEnter();
    updateSwitches();
    setTexts();
}

void SettingLayer::setTexts()
{
    MenuTexts::setText(this, "TitleText", MenuTexts::getSettings());
    MenuTexts::setText(this, "SoundText", MenuTexts::getSound());
    MenuTexts::setText(this, "NotificationText", MenuTexts::getNotification());
    MenuTexts::setText(this, "LanguageText", MenuTexts::getLanguage());
    MenuTexts::setText(this, "CodeText", MenuTexts::getCode());
    MenuTexts::setText(this, "TransferText", MenuTexts::getTransfer());
}

// Resolves a layout's callback name through a table of member pointers; a name that is not listed
// gets an empty callback.
engine::ui::Widget::ClickCallback SettingLayer::onLocateClickCallback(const std::string& callbackName)
{
    using Handler = void (SettingLayer::*)(engine::Ref*);
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"onSoundSwitch", &SettingLayer::onSoundSwitch},
        {"onNotificationSwitch", &SettingLayer::onNotificationSwitch},
        {"onLanguageSwitch", &SettingLayer::onLanguageSwitch},
        {"onCodeClick", &SettingLayer::onCodeClick},
        {"onTransferClick", &SettingLayer::onTransferClick},
        {"close", &SettingLayer::close},
    };
    // The capture handler = handler makes a real copy, because a structured binding cannot be
    // captured by its plain name before C++20.
    for (const auto& [name, handler] : kHandlers)
        if (callbackName == name)
            return [this, handler = handler](engine::Ref* sender) { (this->*handler)(sender); };
    return {};
}

void SettingLayer::updateSwitch(const char* buttonName, bool on)
{
    auto* button = dynamic_cast<engine::ui::Button*>(findChildRecursive(buttonName));
    if (!button) {
        engine::log("SettingLayer: the layout has no button \"%s\"", buttonName);
        return;
    }
    const char* image = on ? kOnImage : kOffImage;
    // The same image goes to all three button states, so the picture tells on from off and does
    // not change while pressed.
    button->loadTextures(image, image, image);
}

void SettingLayer::updateSwitches()
{
    tama::UserData* user = tama::UserData::getInstance();
    // The stored flags are negative while the switches are positive, hence the inversion:
    // isSilence() false shows the sound switch as on. Notifications work the same way.
    updateSwitch("SoundSwitchButton", !user->isSilence());
    updateSwitch("NotificationSwitchButton", !user->isNotificationDisable());
}

void SettingLayer::onSoundSwitch(engine::Ref*)
{
    tama::Audio* audio = tama::Audio::getInstance();
    audio->playEffect(tama::Audio::kDecisionEffect);
    tama::UserData* user = tama::UserData::getInstance();
    // Holds the new state, and both the save and the music below use it. With sound on,
    // isSilence() is false, so silence becomes true and the music stops; the next click starts it
    // again.
    const bool silence = !user->isSilence();
    user->setSilence(silence);
    updateSwitches();
    if (silence)
        audio->stopBgm();
    else
        audio->playBgm(tama::Audio::kBackgroundMusic);
}

void SettingLayer::onNotificationSwitch(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    tama::UserData* user = tama::UserData::getInstance();
    // Only the stored flag and the button change here; no notification is scheduled or cancelled
    // in this handler.
    user->setNotificationDisable(!user->isNotificationDisable());
    updateSwitches();
}

// Builds a layout and adds it above the settings. On failure it logs and returns null, and nothing
// is added. The screen belongs to this layer as its child, so callers use the returned pointer
// only to set it up.
engine::Node* SettingLayer::addScreen(const std::string& layoutName)
{
    engine::Node* screen = engine::LayoutLoader::getInstance().createNode(layoutName);
    if (!screen) {
        engine::log("SettingLayer: \"%s\" could not be built", layoutName.c_str());
        return nullptr;
    }
    addChild(screen, kPopupZOrder);
    return screen;
}

void SettingLayer::onLanguageSwitch(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    LanguageLayer::registerReader();
    addScreen(kLanguageLayout);
}

void SettingLayer::onCodeClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // SettingLayer::registerReader names this reader too; repeating it here means the entry does
    // not rely on that call having been made.
    CodeLayer::registerReader();
    addScreen(kCodeLayout);
}

void SettingLayer::onTransferClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showDataTransferSelection();
}

void SettingLayer::showDataTransferSelection()
{
    DataTransferSelectionLayer::registerReader();
    // The cast gives null both when the screen could not be built and when its root is of another
    // type, and then no callback is set. Capturing this fits the ownership, as the menu is a child
    // of this layer.
    if (auto* menu = dynamic_cast<DataTransferSelectionLayer*>(addScreen(kTransferMenuLayout)))
        menu->setCallback([this] { onDecideDataTransfer(); });
}

void SettingLayer::onDecideDataTransfer()
{
    // The start screen is added beside the selection screen under this layer; nothing here removes
    // the selection.
    showDataTransferStart();
}

void SettingLayer::showDataTransferStart()
{
    DataTransferStartLayer::registerReader();
    if (auto* upload = dynamic_cast<DataTransferStartLayer*>(addScreen(kTransferStartLayout)))
        upload->setCallback([](bool) {}); // stored, never called
}

void SettingLayer::close(engine::Ref*)
{
    // Further clicks while the layer is already closing neither repeat the sound nor call
    // delayClose again.
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    delayClose();
}
