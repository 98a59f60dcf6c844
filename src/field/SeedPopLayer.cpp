#include "field/SeedPopLayer.h"

#include "app/Audio.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

engine::Node* makeSeedPop()
{
    return SeedPopLayer::create();
}

engine::VariantMap* findEntry(engine::VariantList& items, int id)
{
    for (engine::Variant& item : items) {
        if (engine::lookup(item.asMap(), "id").asInt() == id)
            return &item.asMap();
    }
    return nullptr;
}

} // namespace

SeedPopLayer* SeedPopLayer::create()
{
    return engine::createObject<SeedPopLayer>();
}

void SeedPopLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("SeedPopLayerReader", &makeSeedPop);
}

engine::ui::Widget::ClickCallback SeedPopLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void SeedPopLayer::onEnter()
{
    TamaLayer::onEnter();
    m_items = loadItems();
    m_selectedIndex = -1;
    showPage(m_page);
}

engine::VariantList SeedPopLayer::loadItems() const
{
    return tama::UserData::getInstance()->getIdleCats();
}

void SeedPopLayer::showPage(int page)
{
    m_page = page;
    for (int slot = 0; slot < kPanelsPerPage; ++slot) {
        engine::Node* panel = findChildRecursive("Node" + std::to_string(slot + 1));
        if (!panel)
            continue;
        const std::size_t index = static_cast<std::size_t>(page * kPanelsPerPage + slot);
        const engine::VariantMap record = index < m_items.size()
                                              ? tama::GameData::getInstance()->getCatData(
                                                    engine::lookup(m_items[index].asMap(), "id").asInt())
                                              : engine::VariantMap();
        panel->setVisible(!record.empty());
        if (record.empty())
            continue;
        if (auto* thumbnail = dynamic_cast<engine::Sprite*>(panel->findChildRecursive("ThumbnailSprite"))) {
            thumbnail->setSpriteFrame(tama::GameData::getCatIconImageName(record, 100));
            thumbnail->setScale(0.7f);
        }
        const int number = engine::lookup(m_items[index].asMap(), "number").asInt();
        panel->setOpacity(number > 0 ? 255 : 128);
        panel->setScale(slot == m_selectedIndex ? 1.1f : 1.0f);
    }
}

void SeedPopLayer::onClick(engine::Ref* sender)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    m_selectedIndex = std::atoi(node->getUserData().c_str()) - 1;
    showPage(m_page);
    const std::size_t index = static_cast<std::size_t>(m_page * kPanelsPerPage + m_selectedIndex);
    if (m_selectedIndex < 0 || index >= m_items.size())
        return;
    const engine::VariantMap& entry = m_items[index].asMap();
    if (engine::lookup(entry, "number").asInt() > 0 && m_itemSelectedCallback)
        m_itemSelectedCallback(engine::lookup(entry, "id").asInt());
}

void SeedPopLayer::close(engine::Ref* /*sender*/)
{
    if (m_closingPopup || !m_jumpingQueue.empty())
        return;
    if (m_closedCallback)
        m_closedCallback();
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    m_closingPopup = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.01f), engine::RemoveSelf::create(true)));
}

int SeedPopLayer::getItemNumber(int id) const
{
    for (const engine::Variant& item : m_items) {
        if (engine::lookup(item.asMap(), "id").asInt() == id)
            return engine::lookup(item.asMap(), "number").asInt();
    }
    return 0;
}

void SeedPopLayer::reduceItem(int id)
{
    if (id < 1)
        return;
    if (engine::VariantMap* entry = findEntry(m_items, id))
        (*entry)["number"] = engine::lookup(*entry, "number").asInt() - 1;
}

void SeedPopLayer::updateItem(int /*id*/)
{
    showPage(m_page);
}

void SeedPopLayer::addToJumpingQueue(int id)
{
    if (std::find(m_jumpingQueue.begin(), m_jumpingQueue.end(), id) == m_jumpingQueue.end())
        m_jumpingQueue.push_back(id);
}

void SeedPopLayer::removeFromJumpingQueue(int id)
{
    auto found = std::find(m_jumpingQueue.begin(), m_jumpingQueue.end(), id);
    if (found != m_jumpingQueue.end())
        m_jumpingQueue.erase(found);
}
