/*
 * Fills in the menu's texts on entering the stage and turns its button clicks into popups added as
 * children of the menu. Clicks arrive by callback name through onLocateClickCallback, and each
 * handler drops them once the menu is closing. The upload path has an extra step: the notice popup
 * reports acceptance to onDecide, which runs the owner's callback and then closes the menu. The
 * other two popups report nothing back here.
 */
#include "transfer/DataTransferSelectionLayer.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "data/Localization.h"
#include "transfer/DataTransferConfirmLayer.h"
#include "transfer/DataTransferRestoreFormLayer.h"
#include "transfer/DataTransferWebViewLayer.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>

namespace {

// The text set on a button's child text.
struct ButtonText {
    // Name of a child of the popup; the text named next is in turn a child of that button.
    const char* button;
    const char* text;
    int textId;
};

// For the first entry onEnter finds "DetailButton" in the popup, then its child
// "TransferTextDetail", and gives that text 35. A button added to the layout needs only a new row
// here to get its text.
constexpr ButtonText kButtonTexts[] = {
    {"DetailButton", "TransferTextDetail", 35},
    {"UploadButton", "TransferTextUpload", 36},
    {"DownloadButton", "TransferTextDownload", 37},
};

} // namespace

DataTransferSelectionLayer* DataTransferSelectionLayer::create()
{
    return engine::createObject<DataTransferSelectionLayer>();
}

// The popups' layouts name readers of their own, so those must be known before addPopup loads
// them. A new kind of popup has to be added to this list.
void DataTransferSelectionLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(
        kReaderName, []() -> engine::Node* { return DataTransferSelectionLayer::create(); });
    DataTransferConfirmLayer::registerReader();
    DataTransferRestoreFormLayer::registerReader();
    DataTransferWebViewLayer::registerReader();
}

engine::Node* DataTransferSelectionLayer::findInPopup(const std::string& name)
{
    engine::Node* popup = getChildByName(kPopupName);
    // Gives nullptr when the popup itself is absent, so callers need only one check; a
    // dynamic_cast of that nullptr is nullptr too.
    return popup ? popup->getChildByName(name) : nullptr;
}

void DataTransferSelectionLayer::onEnter()
{
    tama::TamaLayer::onEnter();
    if (auto* title = dynamic_cast<engine::ui::Text*>(findInPopup("TransferText")))
        title->setString(Localization::getText(34));
    for (const ButtonText& entry : kButtonTexts) {
        engine::Node* button = findInPopup(entry.button);
        auto* text = button ? dynamic_cast<engine::ui::Text*>(button->getChildByName(entry.text)) : nullptr;
        // A missing button and a missing or differently typed text end in the same log line, and
        // the loop goes on, so one fault in the layout does not leave the other buttons without
        // text.
        if (text)
            text->setString(Localization::getText(entry.textId));
        else
            engine::log("transfer: the menu has no %s/%s", entry.button, entry.text);
    }
}

// The names compared here must match the callback names in the layout. An unknown name yields an
// empty function, which tests as false.
engine::ui::Widget::ClickCallback DataTransferSelectionLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onDetailClick")
        return [this](engine::Ref* sender) { onDetailClick(sender); };
    if (callbackName == "onRegisterClick")
        return [this](engine::Ref* sender) { onRegisterClick(sender); };
    if (callbackName == "onRestoreClick")
        return [this](engine::Ref* sender) { onRestoreClick(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

engine::Node* DataTransferSelectionLayer::addPopup(const char* layoutName, const char* name, int zOrder)
{
    // Repeated before every load, so a popup opens even if nobody registered the readers
    // beforehand.
    registerReader();
    engine::Node* popup = engine::LayoutLoader::getInstance().createNode(layoutName);
    // Nothing has been added to the menu at this point, so a layout that fails to load leaves the
    // menu as it was.
    if (!popup) {
        engine::log("transfer: %s did not load", layoutName);
        return nullptr;
    }
    popup->setName(name);
    addChild(popup, zOrder);
    return popup;
}

void DataTransferSelectionLayer::onDetailClick(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Unlike the other two popups, the page gets a z-order of its own and is repositioned after it
    // has been added; both are skipped when the layout did not load.
    if (engine::Node* page = addPopup(DataTransferWebViewLayer::kLayoutName, kWebViewName, kPopupZOrder))
        Display::adjustPosition(page, false, 0.0f);
}

void DataTransferSelectionLayer::onRegisterClick(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The cast also passes on addPopup's nullptr, so one check covers a failed load and a root of
    // another type. The callback captures this menu, which is the notice's parent.
    if (auto* notice = dynamic_cast<DataTransferConfirmLayer*>(addPopup(DataTransferConfirmLayer::kLayoutName, kConfirmName, 0)))
        notice->setCallback([this] { onDecide(); });
}

void DataTransferSelectionLayer::onRestoreClick(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    addPopup(DataTransferRestoreFormLayer::kLayoutName, kRestoreFormName, 0);
}

void DataTransferSelectionLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    delayClose();
}

void DataTransferSelectionLayer::onDecide()
{
    // Works on a copy, so the function being run stays alive even if it replaces this menu's
    // callback through setCallback. An unset callback is skipped, and the menu closes either way.
    if (Callback callback = m_callback)
        callback();
    delayClose();
}
