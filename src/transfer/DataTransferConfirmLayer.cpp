/*
 * Runs a yes/no popup whose nodes come from a layout. Entering the scene fills in the texts
 * through the virtual setUpTexts, which lets a subclass show another question with the same
 * buttons. The layout's callback names are bound to the two click methods; both start closing the
 * popup, and only the positive one calls the stored callback.
 */
#include "transfer/DataTransferConfirmLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "data/Localization.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

namespace {

const engine::Color4B kBlack(0, 0, 0, 255);

} // namespace

DataTransferConfirmLayer* DataTransferConfirmLayer::create()
{
    return engine::createObject<DataTransferConfirmLayer>();
}

void DataTransferConfirmLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(
        kReaderName, []() -> engine::Node* { return DataTransferConfirmLayer::create(); });
}

engine::Node* DataTransferConfirmLayer::findInPopup(const std::string& name)
{
    // Looks only below the popup node; a missing popup and a missing child both give nullptr.
    engine::Node* popup = getChildByName(kPopupName);
    return popup ? popup->getChildByName(name) : nullptr;
}

void DataTransferConfirmLayer::setPopupText(const std::string& name, const std::string& text)
{
    engine::Node* node = findInPopup(name);
    // Both types are tried because replaceByLabel turns some of the layout's Text widgets into
    // Labels.
    if (auto* label = dynamic_cast<engine::Label*>(node))
        label->setString(text);
    else if (auto* widget = dynamic_cast<engine::ui::Text*>(node))
        widget->setString(text);
    else
        engine::log("transfer: %s has no %s", getName().c_str(), name.c_str());
}

std::string DataTransferConfirmLayer::getPopupText(const std::string& name)
{
    engine::Node* node = findInPopup(name);
    if (auto* label = dynamic_cast<engine::Label*>(node))
        return label->getString();
    if (auto* widget = dynamic_cast<engine::ui::Text*>(node))
        return widget->getString();
    return {};
}

void DataTransferConfirmLayer::replaceByLabel(const std::string& name, const std::string& text, float lineHeight)
{
    auto* widget = dynamic_cast<engine::ui::Text*>(findInPopup(name));
    // With no Text widget to replace, only the string is set and lineHeight is ignored.
    if (!widget) {
        setPopupText(name, text);
        return;
    }
    engine::Label* label = CSUtils::replaceLabel(getChildByName(kPopupName), widget, false, kBlack);
    if (!label)
        return;
    label->setString(text);
    // A negative height means the label's own font size; 0 is taken as given.
    label->setLineHeight(lineHeight < 0.0f ? label->getFontSize() : lineHeight);
}

void DataTransferConfirmLayer::setUpTexts()
{
    setPopupText(kTitleName, Localization::getText(34));
    // Read before the first replacement, since the intro text is then gone. Both labels share the
    // result: an intro size of 24 gives 26 for the detail label too, whatever its own size.
    float introFontSize = 0.0f;
    if (auto* intro = dynamic_cast<engine::ui::Text*>(findInPopup(kIntroName)))
        introFontSize = intro->getFontSize();
    const float lineHeight = introFontSize + kNoticeLineSpacing;
    replaceByLabel(kIntroName, Localization::getText(38), lineHeight);
    replaceByLabel(kDetailName, Localization::getText(39), lineHeight);
    setPopupText(kStartName, Localization::getText(40));
}

void DataTransferConfirmLayer::onEnter()
{
    // The base class enters first, then the texts are set, on every entry rather than once in
    // init.
    tama::TamaLayer::onEnter();
    setUpTexts();
}

engine::ui::Widget::ClickCallback DataTransferConfirmLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onPositiveClick")
        return [this](engine::Ref* sender) { onPositiveClick(sender); };
    if (callbackName == "onNegativeClick")
        return [this](engine::Ref* sender) { onNegativeClick(sender); };
    // An unknown name gives an empty callback.
    return {};
}

void DataTransferConfirmLayer::onPositiveClick(engine::Ref* /*sender*/)
{
    // Ignores taps while the popup is closing, so a quick second tap cannot run the callback
    // again.
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Kept before the call: the callback may close what holds this popup.
    Callback callback = m_callback;
    // Closing starts before the callback runs, so the callback finds the popup already on its way
    // out. The callback may be unset, in which case yes only closes.
    delayClose();
    if (callback)
        callback();
}

void DataTransferConfirmLayer::onNegativeClick(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    delayClose();
}
