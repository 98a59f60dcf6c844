/*
 * Runs the gold purchase list from a tap to the market's answer. onEnter fills the list, adds the
 * header and subscribes to store events; onExit cancels the subscriptions. A tapped row is looked
 * up in PurchaseRows and sent to the market, and a loading overlay goes up if the request started.
 * The result arrives later as an event, whose handler takes the overlay down and refreshes the
 * header or shows an alert. close leaves for the shop or the main scene.
 */
#include "shop/PurchaseLayer.h"

#include "app/AlertLayer.h"
#include "app/Audio.h"
#include "app/Display.h"
#include "app/LoadingLayer.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "scene/HeaderLayer.h"
#include "scene/SceneFlow.h"
#include "shop/PurchaseItemLayer.h"
#include "shop/PurchaseRows.h"
#include "shop/ShopScene.h"

#include <engine/events/EventCustom.h>
#include <engine/events/EventDispatcher.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Layout.h>
#include <engine/ui/ListView.h>
#include <store/StoreEvents.h>
#include <store/StoreMarket.h>

namespace ev = store::events;

namespace {


} // namespace

PurchaseLayer* PurchaseLayer::create()
{
    return engine::createObject<PurchaseLayer>();
}

engine::ui::Widget::ClickCallback PurchaseLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return nullptr;
}

HeaderLayer* PurchaseLayer::getHeader() const
{
    return dynamic_cast<HeaderLayer*>(getChildByName(kHeaderName));
}

// May run more than once for the same layer, so the list and header are built only if missing. The
// listeners are added on each entry, which is why onExit has to remove them.
void PurchaseLayer::onEnter()
{
    engine::Layer::onEnter();
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // Has to come before initItems, which loads the row layouts through this loader.
    loader.registerReader(PurchaseItemLayer::kReaderName, []() -> engine::Node* { return PurchaseItemLayer::create(); });
    HeaderLayer::registerReader();
    initItems();

    if (engine::Node* banner = getChildByName("BannerSprite"))
        Display::adjustPosition(banner, true, 0);
    if (engine::Node* closeButton = getChildByName("CloseButton"))
        Display::adjustPosition(closeButton, false, 0);
    engine::Director& director = engine::Director::getInstance();
    if (Display::isiOS3p5Inch()) {
        // On the 3.5-inch display the list gets the full visible width and a fixed height of 600
        // before it is repositioned.
        if (auto* list = dynamic_cast<engine::ui::ListView*>(getChildByName("ListView"))) {
            list->setContentSize(engine::Size(director.getVisibleSize().width, 600.0f));
            Display::adjustPosition(list, false, 130);
        }
    }
    // The header is found by name, so a re-entry keeps the existing one instead of stacking a
    // second on top.
    if (!getHeader()) {
        if (auto* header = loader.createNode<HeaderLayer>("main/HeaderLayer.csb")) {
            header->setName(kHeaderName);
            const engine::Vec2 origin = director.getVisibleOrigin();
            header->setPosition(engine::Vec2(origin.x, origin.y - 110.0f));
            addChild(header);
            Display::adjustPosition(header, false, 0);
            if (engine::Node* charge = header->findChildRecursive("GoldChargeButton"))
                charge->setVisible(false);
        }
    }

    engine::EventDispatcher& dispatcher = director.getEventDispatcher();
    const std::pair<const char*, void (PurchaseLayer::*)(engine::EventCustom*)> handlers[] = {
        {ev::kCurrencyBalanceChanged, &PurchaseLayer::onCurrencyBalanceChanged},
        {ev::kMarketPurchaseCancelled, &PurchaseLayer::onMarketPurchaseCancelled},
        {ev::kUnexpectedErrorInStore, &PurchaseLayer::onUnexpectedErrorInStore},
        {ev::kBillingNotSupported, &PurchaseLayer::onBillingNotSupported},
        {ev::kMarketItemsRefreshFailed, &PurchaseLayer::onMarketItemsRefreshFailed},
        {ev::kItemPurchaseStarted, &PurchaseLayer::onItemPurchaseStarted},
    };
    for (const auto& [name, handler] : handlers) {
        // A copy for the lambda to capture: the handlers array is gone once onEnter returns, but
        // the listener is still called after that.
        auto member = handler;
        m_listeners.push_back(
            dispatcher.addCustomEventListener(name, [this, member](engine::EventCustom* event) { (this->*member)(event); }));
    }
}

// The listeners hold a plain pointer to this layer, so they must be off the dispatcher before the
// layer can be destroyed. Clearing the vector lets the next onEnter start empty, rather than
// leaving old entries to be removed again.
void PurchaseLayer::onExit()
{
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    for (const engine::RefPtr<engine::EventListener>& listener : m_listeners)
        dispatcher.removeEventListener(listener.get());
    m_listeners.clear();
    engine::Layer::onExit();
}

void PurchaseLayer::initItems()
{
    // A list that already has rows is left alone. This also keeps the selection listener below
    // from being added twice, which would make one tap buy twice.
    auto* list = dynamic_cast<engine::ui::ListView*>(getChildByName("ListView"));
    if (!list || !list->getItems().empty())
        return;
    for (int row = 0; row < PurchaseRows::kRowCount; ++row) {
        auto* item = engine::LayoutLoader::getInstance().createNode<PurchaseItemLayer>(PurchaseItemLayer::kLayoutName);
        if (!item)
            return;
        item->setRowIndex(row);
        // The row is a Layer, so it is wrapped in a Layout of the same size, which is what the
        // list holds. The holder accepts touches so that the row can be selected.
        engine::ui::Layout* holder = engine::ui::Layout::create();
        holder->setContentSize(item->getContentSize());
        holder->setTouchEnabled(true);
        holder->addChild(item);
        list->pushBackCustomItem(holder);
    }
    list->addItemEventListener([this](engine::Ref* sender, engine::ui::ListView::EventType type) {
        auto* view = dynamic_cast<engine::ui::ListView*>(sender);
        // Acts only when the selection ends, so one tap gives one purchase. Rows were pushed in
        // order from 0, so the list's index is also the PurchaseRows index: the third row gives 2.
        if (view && type == engine::ui::ListView::EventType::OnSelectedItemEnd)
            onItemSelected(view->getCurSelectedIndex());
    });
}

void PurchaseLayer::onItemSelected(int row)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    const PurchaseRows::Row pack = PurchaseRows::getRow(row);
    if (pack.itemId.empty())
        return;
    // The overlay appears only for a started request, since it is the later store event that
    // removes it. For another result it would have nothing to wait for.
    if (store::StoreMarket::getInstance().buyItem(pack.itemId) == store::MarketRequest::Started)
        showLoading();
}

void PurchaseLayer::showLoading()
{
    // One overlay at most: hideLoading removes a single child by name, so a second one would stay
    // on screen.
    if (getChildByName(kLoadingName))
        return;
    LoadingLayer* loading = LoadingLayer::create();
    loading->setName(kLoadingName);
    addChild(loading, 10);
}

void PurchaseLayer::hideLoading()
{
    if (engine::Node* loading = getChildByName(kLoadingName))
        loading->removeFromParent();
}

void PurchaseLayer::showAlert(const std::string& message)
{
    AlertLayer::show(this, message, 1, false);
}

// Responds to every currency balance change while the layer is on stage, not just to one that
// follows a tap here. hideLoading does nothing if no overlay is up.
void PurchaseLayer::onCurrencyBalanceChanged(engine::EventCustom*)
{
    if (HeaderLayer* header = getHeader()) {
        header->reloadData(true);
        header->updateSilver();
        header->updateGold();
    }
    hideLoading();
}

void PurchaseLayer::onMarketPurchaseCancelled(engine::EventCustom*)
{
    hideLoading();
}

void PurchaseLayer::onUnexpectedErrorInStore(engine::EventCustom* event)
{
    hideLoading();
    const engine::Variant& payload = event ? event->getPayload() : engine::Variant::Null;
    // A missing event or a payload that is not a map gives code 0, so the alert is shown in any
    // case.
    const int code = payload.getType() == engine::Variant::Type::Map ? engine::lookup(payload.asMap(), ev::kErrorCode).asInt() : 0;
    showAlert(Localization::getCannotConnectItunesStore(code));
}

void PurchaseLayer::onBillingNotSupported(engine::EventCustom*)
{
    hideLoading();
    showAlert(Localization::getText(kBillingNotSupportedText));
}

void PurchaseLayer::onMarketItemsRefreshFailed(engine::EventCustom*)
{
    showAlert(Localization::getText(kRefreshFailedText));
    hideLoading();
}

void PurchaseLayer::onItemPurchaseStarted(engine::EventCustom*) {}

void PurchaseLayer::close(engine::Ref*)
{
    // The layer stays on stage while the fade runs, so a second tap could start another scene
    // change. The flag is never reset, which makes leaving final for this layer.
    if (m_leaving)
        return;
    m_leaving = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Only Shop is singled out; any other last scene leads to Main.
    engine::Scene* next = tama::GameData::getInstance()->getLastSceneID() == tama::SceneID::Shop ? SceneFlow::makeScene(SceneFlow::Screen::Shop)
                                                                                               : SceneFlow::makeScene(SceneFlow::Screen::Main);
    SceneFlow::replaceWithFade(next);
}
