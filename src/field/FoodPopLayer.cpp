/*
 * Turns the seed popup into the choice of a food for a visitor by replacing its list, its message
 * and its buttons. The layout names its click handlers as text, and onLocateClickCallback() maps
 * those names to methods. A choice leaves through the item-selected callback, and delayClose()
 * then ends the popup; going to the shop replaces the whole scene instead.
 */
#include "field/FoodPopLayer.h"

#include "app/Audio.h"
#include "scene/SceneFlow.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "field/FoodPanel.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Button.h>

namespace {

void setButtonTitle(engine::Node* node, const std::string& title)
{
    // A null node or one that is not a button is passed over, so onEnter() can hand in lookups
    // without checking them.
    if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        button->setTitleText(title);
}

} // namespace

FoodPopLayer* FoodPopLayer::create()
{
    return engine::createObject<FoodPopLayer>();
}

engine::Node* FoodPopLayer::createForReader()
{
    return create();
}

FoodPopLayer* FoodPopLayer::createFromLayout()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(kReaderName, &createForReader);
    // Both readers have to be known before createNode(), because the layout asks for them by name.
    FoodPanel::registerReader();
    return loader.createNode<FoodPopLayer>(kLayoutName);
}

engine::VariantList FoodPopLayer::loadItems() const
{
    return tama::UserData::getInstance()->getFoods();
}

std::string FoodPopLayer::getNoItemMessage() const
{
    return Localization::getNoFoodLeft();
}

void FoodPopLayer::onEnter()
{
    SeedPopLayer::onEnter();
    if (engine::Node* close = findChildRecursive("CloseButton"))
        close->setVisible(false);
    const bool hasFood = !getItems().empty();
    if (engine::Node* top = findChildRecursive("GoShopButton")) {
        top->setVisible(!hasFood);
        setButtonTitle(top, Localization::getGoShop());
    }
    if (engine::Node* bottom = findChildRecursive("GoShopButtonBottom")) {
        bottom->setVisible(hasFood);
        setButtonTitle(bottom, Localization::getGoShop());
    }
    setButtonTitle(findChildRecursive("DivideButton"), Localization::getNoFood());
}

engine::ui::Widget::ClickCallback FoodPopLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onGoShop")
        return [this](engine::Ref* sender) { onGoShop(sender); };
    if (callbackName == "onDivide")
        return [this](engine::Ref* sender) { onDivide(sender); };
    // Names not handled here belong to the base popup.
    return SeedPopLayer::onLocateClickCallback(callbackName);
}

void FoodPopLayer::delayClose()
{
    // A second call would queue another closing and report it twice.
    if (m_delayClosing)
        return;
    m_delayClosing = true;
    // With the callback emptied, onDivide() finds nothing to call, so a click during the short
    // delay is not taken as another choice.
    setItemSelectedCallback({});
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseAfterChoiceSeconds), engine::CallFunc::create([this] {
                                           // The callback runs before RemoveSelf, while the popup
                                           // is still in the scene; removal may destroy it.
                                           if (getClosedCallback())
                                               getClosedCallback()();
                                       }),
                                       engine::RemoveSelf::create(true)));
}

void FoodPopLayer::onGoShop(engine::Ref* /*sender*/)
{
    // Noted before the scene is replaced, which takes this popup away with it.
    tama::UserData::getInstance()->setNeedFood(true);
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Shop));
}

void FoodPopLayer::onDivide(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    if (getItemSelectedCallback())
        getItemSelectedCallback()(-1);
}
