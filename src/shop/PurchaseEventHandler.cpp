/*
 * Turns store events into debug log lines and changes nothing else. The constructor pairs each
 * event name with a member function and registers one listener per pair; a listener passes the
 * event's payload map to its function, or an empty map if the payload is of another kind. The
 * handlers read their values through text and number, which replace unusable values with defaults,
 * and write through LOG_LINE. The destructor unregisters what the constructor registered.
 */
#include "shop/PurchaseEventHandler.h"

#include <engine/core/Log.h>
#include <engine/events/EventCustom.h>
#include <engine/events/EventDispatcher.h>
#include <engine/scene/Director.h>
#include <store/StoreEvents.h>

#include <string>

namespace ev = store::events;

namespace {

// Values are read only when present and of the expected kind.
std::string text(const engine::VariantMap& values, const char* key)
{
    const engine::Variant& value = engine::lookup(values, key);
    return value.getType() == engine::Variant::Type::String ? value.asString() : std::string();
}

// Accepts the three numeric kinds and converts them with asInt; anything else gives 0. An Integer
// 5 is returned as 5, while the String "5" gives 0, since text is not parsed.
int number(const engine::VariantMap& values, const char* key)
{
    const engine::Variant& value = engine::lookup(values, key);
    switch (value.getType()) {
    case engine::Variant::Type::Integer:
    case engine::Variant::Type::Float:
    case engine::Variant::Type::Double:
        return value.asInt();
    default:
        return 0;
    }
}

// Tests for the key alone, whatever kind of value it holds, so a key can be present here and still
// read as empty by text.
bool has(const engine::VariantMap& values, const char* key)
{
    return values.find(key) != values.end();
}

// The format must be a string literal, because it is joined to "%s " at compile time and the tag
// fills that first placeholder. LOG_LINE("GoodEquipped: %s", "x") writes "PurchaseEventHandler >>>
// GoodEquipped: x". __VA_OPT__ drops the comma when there are no further arguments, so plain
// messages compile too.
#define LOG_LINE(format, ...) engine::logDebug("%s " format, PurchaseEventHandler::kTag __VA_OPT__(,) __VA_ARGS__)

} // namespace

PurchaseEventHandler::PurchaseEventHandler()
{
    using Handler = void (PurchaseEventHandler::*)(const engine::VariantMap&);
    // To log a further event, add a handler with this same signature and a row here; the loop
    // below does the registering. A handler without a row is never called by the dispatcher.
    const struct {
        const char* name;
        Handler handler;
    } table[] = {
        {ev::kBillingNotSupported, &PurchaseEventHandler::onBillingNotSupported},
        {ev::kBillingSupported, &PurchaseEventHandler::onBillingSupported},
        {ev::kCurrencyBalanceChanged, &PurchaseEventHandler::onCurrencyBalanceChanged},
        {ev::kGoodBalanceChanged, &PurchaseEventHandler::onGoodBalanceChanged},
        {ev::kGoodEquipped, &PurchaseEventHandler::onGoodEquipped},
        {ev::kGoodUnEquipped, &PurchaseEventHandler::onGoodUnEquipped},
        {ev::kGoodUpgrade, &PurchaseEventHandler::onGoodUpgrade},
        {ev::kItemPurchaseStarted, &PurchaseEventHandler::onItemPurchaseStarted},
        {ev::kItemPurchased, &PurchaseEventHandler::onItemPurchased},
        {ev::kMarketPurchaseStarted, &PurchaseEventHandler::onMarketPurchaseStarted},
        {ev::kMarketPurchase, &PurchaseEventHandler::onMarketPurchase},
        {ev::kMarketPurchaseCancelled, &PurchaseEventHandler::onMarketPurchaseCancelled},
        {ev::kMarketPurchaseVerification, &PurchaseEventHandler::onMarketPurchaseVerification},
        {ev::kRestoreTransactionsStarted, &PurchaseEventHandler::onRestoreTransactionsStarted},
        {ev::kRestoreTransactionsFinished, &PurchaseEventHandler::onRestoreTransactionsFinished},
        {ev::kUnexpectedErrorInStore, &PurchaseEventHandler::onUnexpectedErrorInStore},
        {ev::kMarketItemsRefreshStarted, &PurchaseEventHandler::onMarketItemsRefreshStarted},
        {ev::kMarketItemsRefreshed, &PurchaseEventHandler::onMarketItemsRefreshed},
        {ev::kMarketItemsRefreshFailed, &PurchaseEventHandler::onMarketItemsRefreshFailed},
        {ev::kMarketRefund, &PurchaseEventHandler::onMarketRefund},
        {ev::kIabServiceStarted, &PurchaseEventHandler::onIabServiceStarted},
        {ev::kIabServiceStopped, &PurchaseEventHandler::onIabServiceStopped},
        {ev::kStoreControllerInitialized, &PurchaseEventHandler::onStoreControllerInitialized},
    };
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    for (const auto& entry : table) {
        // Copied out of the row because the table is local to the constructor, while the listener
        // runs long after it has ended. Capturing a reference to the row would dangle.
        const Handler handler = entry.handler;
        m_listeners.push_back(dispatcher.addCustomEventListener(entry.name, [this, handler](engine::EventCustom* event) {
            // The handlers take a map by reference, so a payload of another kind is replaced by an
            // empty map. The temporary lives until the handler returns; a handler must not keep a
            // reference to it.
            const engine::Variant& payload = event->getPayload();
            (this->*handler)(payload.getType() == engine::Variant::Type::Map ? payload.asMap() : engine::VariantMap());
        }));
    }
}

// The listeners capture this as a plain pointer, and the dispatcher holds them too. Clearing the
// vector alone would therefore not stop them: without this removal a later event would call into a
// destroyed object.
PurchaseEventHandler::~PurchaseEventHandler()
{
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    for (const engine::RefPtr<engine::EventListener>& listener : m_listeners) {
        if (listener)
            dispatcher.removeEventListener(listener.get());
    }
}

void PurchaseEventHandler::onBillingNotSupported(const engine::VariantMap&)
{
    LOG_LINE("BillingNotSupported");
}

void PurchaseEventHandler::onBillingSupported(const engine::VariantMap&)
{
    LOG_LINE("BillingSupported");
}

void PurchaseEventHandler::onCurrencyBalanceChanged(const engine::VariantMap& values)
{
    // The strings returned by text are temporaries that last until the end of this statement, so
    // their c_str pointers are valid for the log call. Do not store such a pointer in a variable
    // first.
    LOG_LINE("CurrencyBalanceChanged: %s %d %d", text(values, ev::kItemId).c_str(), number(values, ev::kBalance),
             number(values, ev::kAmountAdded));
}

void PurchaseEventHandler::onGoodBalanceChanged(const engine::VariantMap& values)
{
    LOG_LINE("GoodBalanceChanged: %s %d %d", text(values, ev::kItemId).c_str(), number(values, ev::kBalance),
             number(values, ev::kAmountAdded));
}

void PurchaseEventHandler::onGoodEquipped(const engine::VariantMap& values)
{
    LOG_LINE("GoodEquipped: %s", text(values, ev::kItemId).c_str());
}

void PurchaseEventHandler::onGoodUnEquipped(const engine::VariantMap& values)
{
    LOG_LINE("GoodUnEquipped: %s", text(values, ev::kItemId).c_str());
}

void PurchaseEventHandler::onGoodUpgrade(const engine::VariantMap& values)
{
    LOG_LINE("GoodUpgrade: %s with upgrade %s", text(values, ev::kItemId).c_str(),
             text(values, ev::kUpgradeItemId).c_str());
}

void PurchaseEventHandler::onItemPurchaseStarted(const engine::VariantMap& values)
{
    LOG_LINE("ItemPurchaseStarted: %s", text(values, ev::kItemId).c_str());
}

void PurchaseEventHandler::onItemPurchased(const engine::VariantMap& values)
{
    LOG_LINE("ItemPurchased: %s %s", text(values, ev::kItemId).c_str(), text(values, ev::kPayload).c_str());
}

void PurchaseEventHandler::onMarketPurchaseStarted(const engine::VariantMap& values)
{
    LOG_LINE("MarketPurchaseStarted: %s", text(values, ev::kItemId).c_str());
}

// Writes one line for the purchase itself, then up to three more for details in the nested
// extra-info map. The first line comes before the check on that map, so a purchase without extra
// info is still logged.
void PurchaseEventHandler::onMarketPurchase(const engine::VariantMap& values)
{
    LOG_LINE("MarketPurchase: %s payload: %s", text(values, ev::kItemId).c_str(), text(values, ev::kPayload).c_str());
    const engine::Variant& extra = engine::lookup(values, ev::kExtraInfo);
    if (extra.getType() != engine::Variant::Type::Map)
        return;
    const engine::VariantMap& info = extra.asMap();
    // Each detail is optional, and its line is left out when the key is absent. A key that is
    // present but does not hold a String still gets its line, with empty text.
    if (has(info, ev::kOriginalJson))
        LOG_LINE("MarketPurchase: Original JSON %s", text(info, ev::kOriginalJson).c_str());
    if (has(info, ev::kSignature))
        LOG_LINE("MarketPurchase: Signature %s", text(info, ev::kSignature).c_str());
    if (has(info, ev::kUserId))
        LOG_LINE("MarketPurchase: User ID %s", text(info, ev::kUserId).c_str());
}

void PurchaseEventHandler::onMarketPurchaseCancelled(const engine::VariantMap& values)
{
    LOG_LINE("MarketPurchaseCancelled: %s", text(values, ev::kItemId).c_str());
}

void PurchaseEventHandler::onMarketPurchaseVerification(const engine::VariantMap& values)
{
    LOG_LINE("MarketPurchaseVerification: %s", text(values, ev::kItemId).c_str());
}

void PurchaseEventHandler::onRestoreTransactionsStarted(const engine::VariantMap&)
{
    LOG_LINE("RestoreTransactionsStarted");
}

void PurchaseEventHandler::onRestoreTransactionsFinished(const engine::VariantMap& values)
{
    LOG_LINE("RestoreTransactionsFinished: %s", has(values, ev::kSuccess) ? "YES" : "NO");
}

void PurchaseEventHandler::onUnexpectedErrorInStore(const engine::VariantMap& values)
{
    // A missing or non-numeric code is also written as 0, so the log cannot tell it from a real
    // code of 0.
    LOG_LINE("UnexpectedErrorInStore: %d", number(values, ev::kErrorCode));
}

void PurchaseEventHandler::onMarketItemsRefreshStarted(const engine::VariantMap&)
{
    LOG_LINE("MarketItemsRefreshStarted");
}

// The heading line is written even when no item list follows. With a list of two items the log
// gets three lines: the heading and one per item.
void PurchaseEventHandler::onMarketItemsRefreshed(const engine::VariantMap& values)
{
    LOG_LINE("onMarketItemsRefreshed");
    const engine::Variant& items = engine::lookup(values, ev::kMarketItems);
    if (items.getType() != engine::Variant::Type::List)
        return;
    for (const engine::Variant& item : items.asList()) {
        // The conditional yields a temporary map, which this const reference keeps alive for the
        // whole loop pass. An entry that is not a map becomes an empty record and is logged with
        // blank id and price, so the number of lines still matches the number of items.
        const engine::VariantMap& record =
            item.getType() == engine::Variant::Type::Map ? item.asMap() : engine::VariantMap();
        LOG_LINE("Market Item: %s %s", text(record, ev::kProductId).c_str(), text(record, ev::kPrice).c_str());
    }
}

void PurchaseEventHandler::onMarketItemsRefreshFailed(const engine::VariantMap& values)
{
    LOG_LINE("MarketItemsRefreshFailed %s", text(values, ev::kErrorMessage).c_str());
}

void PurchaseEventHandler::onMarketRefund(const engine::VariantMap&)
{
    LOG_LINE("MarketRefund");
}

void PurchaseEventHandler::onIabServiceStarted(const engine::VariantMap&)
{
    LOG_LINE("IabServiceStarted");
}

void PurchaseEventHandler::onIabServiceStopped(const engine::VariantMap&)
{
    LOG_LINE("IabServiceStopped");
}

void PurchaseEventHandler::onStoreControllerInitialized(const engine::VariantMap&)
{
    LOG_LINE("StoreControllerInitialized");
}
