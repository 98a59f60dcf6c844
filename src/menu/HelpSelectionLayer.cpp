/*
 * Offers two help entries and a close button, and hands the number of the chosen entry to a stored
 * callback. The layout loader makes the layer through the registered factory, and button names are
 * turned into handlers by onLocateClickCallback. Both entries meet in choose, which shares m_done
 * with close, so one of the three acts and later clicks are ignored.
 */
#include "menu/HelpSelectionLayer.h"

#include "app/Audio.h"
#include "menu/HelpTexts.h"
#include "menu/MenuTexts.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>

namespace {

engine::Node* makeHelpSelectionLayer()
{
    return HelpSelectionLayer::create();
}

} // namespace

HelpSelectionLayer* HelpSelectionLayer::create()
{
    return engine::createObject<HelpSelectionLayer>();
}

void HelpSelectionLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("HelpSelectionLayerReader", &makeHelpSelectionLayer);
}

void HelpSelectionLayer::onEnter()
{
    Layer::onEnter();
    // The words of the buttons follow the player's language.
    MenuTexts::setText(this, "TitleText", HelpTexts::getSelectionTitle());
    MenuTexts::setText(this, "FieldText", HelpTexts::getFieldHelp());
    MenuTexts::setText(this, "HouseText", HelpTexts::getHouseHelp());
}

engine::ui::Widget::ClickCallback HelpSelectionLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onFieldClick")
        return [this](engine::Ref* sender) { onFieldClick(sender); };
    if (callbackName == "onHouseClick")
        return [this](engine::Ref* sender) { onHouseClick(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void HelpSelectionLayer::onFieldClick(engine::Ref* /*sender*/)
{
    choose(kFieldHelp);
}

void HelpSelectionLayer::onHouseClick(engine::Ref* /*sender*/)
{
    choose(kHouseHelp);
}

void HelpSelectionLayer::choose(int choice)
{
    if (m_done)
        return;
    // Set before the callback runs, so a click handled during the call is ignored too.
    m_done = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The local copy keeps the function alive during the call: the callback set by MenuLayer
    // removes the menu, which can destroy this layer and m_callback with it.
    if (Callback callback = m_callback)
        callback(choice);
}

void HelpSelectionLayer::close(engine::Ref* /*sender*/)
{
    if (m_done)
        return;
    m_done = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseDelaySeconds), engine::RemoveSelf::create(true)));
}
