#include "field/FoodPopLayer.h"

#include "app/Audio.h"
#include "app/SceneFlow.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "shop/ShopScene.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

#include <cstdio>

namespace {

constexpr float kThumbnailScale = 0.7f;
// Names of 21 bytes or more are set smaller (three-byte characters count three).
constexpr std::size_t kLongNameBytes = 21;

void setButtonTitle(engine::Node* node, const std::string& title)
{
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
    return loader.createNode<FoodPopLayer>(kLayoutName);
}

engine::VariantList FoodPopLayer::loadItems() const
{
    return tama::UserData::getInstance()->getFoods();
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
    if (auto* none = dynamic_cast<engine::ui::Text*>(findChildRecursive("NoItemText"))) {
        none->setString(Localization::getNoFoodLeft());
        none->setVisible(!hasFood);
    }
}

engine::ui::Widget::ClickCallback FoodPopLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onGoShop")
        return [this](engine::Ref* sender) { onGoShop(sender); };
    if (callbackName == "onDivide")
        return [this](engine::Ref* sender) { onDivide(sender); };
    return SeedPopLayer::onLocateClickCallback(callbackName);
}

void FoodPopLayer::showPage(int page)
{
    SeedPopLayer::showPage(page);
    const engine::VariantList& items = getItems();
    for (int slot = 0; slot < kPanelsPerPage; ++slot) {
        engine::Node* panel = findChildRecursive("Node" + std::to_string(slot + 1));
        if (!panel)
            continue;
        const std::size_t index = static_cast<std::size_t>(page * kPanelsPerPage + slot);
        const engine::VariantMap item =
            index < items.size()
                ? tama::GameData::getInstance()->getItemData(engine::lookup(items[index].asMap(), "id").asInt())
                : engine::VariantMap();
        panel->setVisible(!item.empty());
        if (item.empty())
            continue;
        const int number = engine::lookup(items[index].asMap(), "number").asInt();
        if (auto* thumbnail = dynamic_cast<engine::Sprite*>(panel->findChildRecursive("ThumbnailSprite"))) {
            thumbnail->setTexture("items/" + engine::lookup(item, "filename").asString() + ".png");
            thumbnail->setScale(kThumbnailScale);
        }
        if (auto* name = dynamic_cast<engine::ui::Text*>(panel->findChildRecursive("NameText"))) {
            const std::string itemName = engine::lookup(item, "name").asString();
            char count[32];
            std::snprintf(count, sizeof(count), "\n×%d", number);
            name->setString(itemName + count);
            name->setFontSize(itemName.size() < kLongNameBytes ? 25.0f : 22.0f);
        }
        panel->setOpacity(number > 0 ? 255 : 128);
    }
}

void FoodPopLayer::delayClose()
{
    if (m_delayClosing)
        return;
    m_delayClosing = true;
    setItemSelectedCallback({});
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseAfterChoiceSeconds), engine::CallFunc::create([this] {
                                           if (getClosedCallback())
                                               getClosedCallback()();
                                       }),
                                       engine::RemoveSelf::create(true)));
}

void FoodPopLayer::onGoShop(engine::Ref* /*sender*/)
{
    tama::UserData::getInstance()->setNeedFood(true);
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    SceneFlow::replaceWithFade(ShopScene::createScene());
}

void FoodPopLayer::onDivide(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    if (getItemSelectedCallback())
        getItemSelectedCallback()(-1);
}
