/*
 * Asks the player to confirm a gold pack and passes the result to a callback. present builds the
 * window from its layout, stores the callback, fills in the question and adds the window to the
 * running scene. Both button handlers play a sound and end in finish, which closes the window and
 * then gives the answer.
 */
#include "shop/MarketConfirmLayer.h"

#include "app/Audio.h"
#include "data/Localization.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/ui/Text.h>
#include <store/StoreAssets.h>

#include <cstdio>

MarketConfirmLayer* MarketConfirmLayer::create()
{
    return engine::createObject<MarketConfirmLayer>();
}

std::string MarketConfirmLayer::getMessage(int goldAmount, int languageCode)
{
    const std::string pack = Localization::getGold(goldAmount);
    const char* format;
    // Code 1 has no case of its own: it takes the Japanese default, as does any unknown code.
    switch (languageCode) {
    case 2:
        format = "要購買「%s」嗎？\n\n此平台沒有商店，\n購買僅為模擬，不會收取任何費用。";
        break;
    case 3:
        format = "要购买「%s」吗？\n\n此平台没有商店，\n购买仅为模拟，不会收取任何费用。";
        break;
    case 4:
        format = "Buy \"%s\"?\n\nThere is no store here,\nso the purchase is only pretend.\nNothing will be charged.";
        break;
    default:
        format = "「%s」を購入しますか？\n\nこの環境にはストアがないため、\n購入はシミュレーションです。\n代金は請求されません。";
        break;
    }
    char message[512];
    std::snprintf(message, sizeof message, format, pack.c_str());
    return message;
}

void MarketConfirmLayer::present(const store::CurrencyPack& pack, std::function<void(bool buy)> answer)
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(kReaderName, []() -> engine::Node* { return MarketConfirmLayer::create(); });
    auto* layer = scene ? loader.createNode<MarketConfirmLayer>(kLayoutName) : nullptr;
    // Covers both a missing scene and a layout that yields no MarketConfirmLayer. Answering false
    // here keeps the caller from waiting for a window that never appears.
    if (!layer) {
        if (answer)
            answer(false);
        return;
    }
    layer->setName(kName);
    layer->setAnswer(std::move(answer));
    if (auto* text = dynamic_cast<engine::ui::Text*>(layer->findChildRecursive("MessageText")))
        text->setString(getMessage(pack.amount, tama::UserData::getInstance()->getLanguageCode()));
    scene->addChild(layer, kZOrder);
}

engine::ui::Widget::ClickCallback MarketConfirmLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onBuy")
        return [this](engine::Ref* sender) { onBuy(sender); };
    if (callbackName == "onCancel")
        return [this](engine::Ref* sender) { onCancel(sender); };
    return nullptr;
}

void MarketConfirmLayer::finish(bool buy)
{
    // Removal from the parent may drop the last other reference, so this one keeps the object
    // alive until finish returns.
    engine::RefPtr<MarketConfirmLayer> keep(this);
    // Taken out of the member before the call, so a second finish finds no callback and cannot
    // answer twice.
    const std::function<void(bool)> answer = std::move(m_answer);
    m_answer = nullptr;
    removeFromParent();
    if (answer)
        answer(buy);
}

void MarketConfirmLayer::onBuy(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    finish(true);
}

void MarketConfirmLayer::onCancel(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    finish(false);
}
