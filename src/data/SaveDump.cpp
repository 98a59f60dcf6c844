#include "data/SaveDump.h"

#include "protocol/Json.h"

#include <store/StoreInventory.h>

#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>

#include <cctype>
#include <cstdio>

namespace tama {

namespace {

picojson::value toJsonValue(const engine::Variant& value)
{
    switch (value.getType()) {
    case engine::Variant::Type::Boolean:
        return picojson::value(value.asBool());
    case engine::Variant::Type::Integer:
        // The cast picks picojson's integer form, so a large whole number is not rounded by
        // passing through a double.
        return picojson::value(static_cast<std::int64_t>(value.asInt64()));
    case engine::Variant::Type::Float:
    case engine::Variant::Type::Double:
        return picojson::value(value.asDouble());
    default:
        return picojson::value(value.asString());
    }
}

bool isWholeNumber(const std::string& text)
{
    // A lone "-" leaves i at 1 with nothing behind it and is no number; "-12" is checked from the
    // "1" on.
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace

std::string SaveDump::toJson()
{
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    picojson::object values;
    for (const std::string& key : store.getAllKeys())
        values[key] = toJsonValue(store.getValueForKey(key));

    store::StoreInventory& inventory = store::StoreInventory::getInstance();
    picojson::object balances;
    auto addBalance = [&](const std::string& itemId) {
        balances[itemId] = picojson::value(static_cast<std::int64_t>(inventory.balance(itemId).balance));
    };
    for (const store::VirtualCurrency& currency : inventory.getAssets().currencies)
        addBalance(currency.itemId);
    for (const store::VirtualGood& good : inventory.getAssets().goods)
        addBalance(good.itemId);

    picojson::object root;
    root["values"] = picojson::value(std::move(values));
    root["balances"] = picojson::value(std::move(balances));
    return picojson::value(std::move(root)).serialize(true);
}

bool SaveDump::writeFile(const std::string& path)
{
    const std::string json = toJson();
    return engine::FileUtils::getInstance().writeStringToFile(json, path);
}

std::string SaveDump::valueText(const engine::Variant& value)
{
    switch (value.getType()) {
    case engine::Variant::Type::Boolean:
        return value.asBool() ? "true" : "false";
    case engine::Variant::Type::Integer:
        return std::to_string(value.asInt64());
    case engine::Variant::Type::Float:
    case engine::Variant::Type::Double: {
        char buffer[64];
        // 17 significant digits let a double be read back unchanged, at the price of texts such as
        // 0.10000000000000001 for 0.1.
        std::snprintf(buffer, sizeof buffer, "%.17g", value.asDouble());
        return buffer;
    }
    default:
        return value.asString();
    }
}

std::string SaveDump::defaultTextLike(const std::string& expected)
{
    if (expected == "true" || expected == "false")
        return "false";
    // "-12" gives "0", while "1.5" holds a character that is no digit and gives "".
    if (!expected.empty() && isWholeNumber(expected))
        return "0";
    return "";
}

} // namespace tama
