/*
 * Handles the screen where a present code is typed in. The layout loader makes the layer through
 * the registered reader and binds its buttons and text field by callback name; onEnter then fills
 * in the texts. Pressing OK turns the code into a theme id, checks it against the save and the
 * game data, and answers with an alert. A new present is saved before its alert appears, and
 * closing that alert also closes this screen.
 */
#include "menu/CodeLayer.h"

#include "app/AlertLayer.h"
#include "app/Audio.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "menu/MenuTexts.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>
#include <engine/ui/TextField.h>

namespace {

engine::Node* makeCodeLayer()
{
    return CodeLayer::create();
}

} // namespace

CodeLayer* CodeLayer::create()
{
    return engine::createObject<CodeLayer>();
}

void CodeLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("CodeLayerReader", &makeCodeLayer);
    AlertLayer::registerReaders();
}

void CodeLayer::onEnter()
{
    engine::Layer::onEnter();
    MenuTexts::setText(this, "TitleText", MenuTexts::getCode());
    MenuTexts::setText(this, "OkText", MenuTexts::getOk());
    if (auto* field = dynamic_cast<engine::ui::TextField*>(findChildRecursive("TextField")))
        field->setPlaceholder(MenuTexts::getCodeHint());
}

engine::ui::Widget::ClickCallback CodeLayer::onLocateClickCallback(const std::string& callbackName)
{
    // The click callback returns nothing, so the alert returned by onOkClick is dropped here.
    if (callbackName == "onOkClick")
        return [this](engine::Ref* sender) { (void)onOkClick(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

engine::ui::Widget::EventCallback CodeLayer::onLocateEventCallback(const std::string& callbackName)
{
    if (callbackName == "onInput")
        return [this](engine::Ref* sender, int type) { onInput(sender, type); };
    return {};
}

AlertLayer* CodeLayer::onOkClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    auto* field = dynamic_cast<engine::ui::TextField*>(findChildRecursive("TextField"));
    // A missing text field is treated like an empty entry.
    const std::string code = field ? field->getString() : std::string();

    tama::UserData* user = tama::UserData::getInstance();
    const int themeId = tama::GameData::getPresentFieldThemeId(code);
    // Tested before the theme data is read, so a present the player already has gets the "already
    // received" answer even if its record is missing.
    if (themeId > 0 && user->isPresentFieldThemeVisible(themeId))
        return showAlert(Localization::getText(kAlreadyReceivedTextId));
    if (themeId > 0) {
        const engine::VariantMap theme = tama::GameData::getInstance()->getThemeData(themeId);
        if (theme.empty()) {
            // The code is right but this build has no such theme: nothing to give.
            engine::log("CodeLayer: the present code names field theme %d, which the master data lacks", themeId);
            return showAlert(Localization::getText(kWrongCodeTextId));
        }
        // Reached once the theme is known to exist, so an id without a record is not written to
        // the save. The present is kept even if the alert below cannot be built.
        user->addPresentFieldThemeIds(themeId);
        AlertLayer* alert = showAlert(Localization::getNewTheme(engine::lookup(theme, "name").asString()));
        // The delayed removal runs on this layer, not on the alert that is closing. Without an
        // alert no removal is scheduled, and the screen stays until the player closes it.
        if (alert)
            alert->setCloseCallback([this] {
                runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveDelaySeconds),
                                                   engine::RemoveSelf::create(true)));
            });
        return alert;
    }
    // No theme id was found for the text, so what remains is to tell an empty entry from a wrong
    // one.
    return showAlert(Localization::getText(code.empty() ? kEnterCodeTextId : kWrongCodeTextId));
}

AlertLayer* CodeLayer::showAlert(const std::string& message)
{
    // Registered here as well, so the alert does not depend on registerReader having been called
    // for this screen.
    AlertLayer::registerReaders();
    return AlertLayer::show(this, message, kAlertZOrder, true);
}

void CodeLayer::onInput(engine::Ref*, int) {}

void CodeLayer::close(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    removeFromParentAndCleanup(true);
}
