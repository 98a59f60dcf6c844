/*
 * Fills one slot of the food popup from an entry of the owned foods, with the picture and name
 * taken from the item's master record, and gives the layout loader a factory that builds such
 * slots.
 */
#include "field/FoodPanel.h"

#include "data/GameData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>

#include <cstdio>

namespace {

engine::Node* makeFoodPanel()
{
    return FoodPanel::create();
}

} // namespace

FoodPanel* FoodPanel::create()
{
    return engine::createObject<FoodPanel>();
}

void FoodPanel::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeFoodPanel);
}

void FoodPanel::showInfo(const engine::VariantMap& entry, bool selected)
{
    // An empty entry skips the lookup and leaves the record empty too, so the one test below hides
    // the panel in both cases.
    const engine::VariantMap item =
        entry.empty() ? engine::VariantMap() : tama::GameData::getInstance()->getItemData(engine::lookup(entry, "id").asInt());
    setVisible(!item.empty());
    if (item.empty())
        return;
    if (auto* thumbnail = dynamic_cast<engine::Sprite*>(findChildRecursive("ThumbnailSprite"))) {
        thumbnail->setTexture("items/" + engine::lookup(item, "filename").asString() + ".png");
        thumbnail->setScale(kThumbnailScale);
    }
    const int number = engine::lookup(entry, "number").asInt();
    const std::string name = engine::lookup(item, "name").asString();
    // Room for the line break, the sign and the longest int, so the count is not cut short.
    char count[32];
    std::snprintf(count, sizeof(count), "\n×%d", number);
    showName(name + count, name);
    setHighlightVisible(selected);
    // A food used up while the popup is open stays in its slot, half transparent.
    setOpacity(number > 0 ? 255 : kEmptyOpacity);
}
