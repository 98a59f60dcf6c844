/*
 * Keeps a shown value and a target for silver and for gold, and writes the shown one into the
 * counter's label. reloadData() moves only the targets; the climb and update methods then bring
 * the shown values after them and redraw. Entering the layer sets both pairs equal, so later
 * climbs start from the balance without the queued landings.
 */
#include "scene/HeaderLayer.h"

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>

#include <algorithm>

namespace {

constexpr const char* kSilverNode = "SilverNode";
constexpr const char* kGoldNode = "GoldNode";
constexpr const char* kValueLabel = "ValueLabel";

// Gives the loader a maker returning the base type Node.
engine::Node* makeHeader()
{
    return HeaderLayer::create();
}

} // namespace

HeaderLayer* HeaderLayer::create()
{
    return engine::createObject<HeaderLayer>();
}

void HeaderLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("HeaderLayerReader", &makeHeader);
}

engine::ui::Widget::TouchCallback HeaderLayer::onLocateTouchCallback(const std::string& callbackName)
{
    // "onTouch" gets a handler that does nothing; other names get an empty callback.
    if (callbackName == "onTouch")
        return [](engine::Ref*, engine::ui::Widget::TouchEventType) {};
    return {};
}

void HeaderLayer::onEnter()
{
    Layer::onEnter();
    reloadData(true);
    m_shownSilver = m_targetSilver;
    m_shownGold = m_targetGold;
    // Climbing by 0 leaves the value as it is and just draws it.
    climbSilver(0);
    climbGold(0);
}

void HeaderLayer::reloadData(bool exceptLandingQueue)
{
    const tama::UserData* userData = tama::UserData::getInstance();
    m_targetSilver = exceptLandingQueue ? userData->getSilverExceptLandingQueue() : userData->getSilver();
    m_targetGold = exceptLandingQueue ? userData->getGoldExceptLandingQueue() : userData->getGold();
}

void HeaderLayer::showValue(const char* nodeName, int value)
{
    engine::Node* holder = findChildRecursive(nodeName);
    // Both counters name their label alike, so the search has to start at the counter's own node.
    // If either node is missing or the label isn't a Text, nothing is written.
    engine::Node* node = holder ? holder->findChildRecursive(kValueLabel) : nullptr;
    if (auto* text = dynamic_cast<engine::ui::Text*>(node))
        text->setString(tama::GameData::convertNumToStr(value));
}

void HeaderLayer::updateSilver()
{
    m_shownSilver = m_targetSilver;
    showValue(kSilverNode, m_shownSilver);
}

void HeaderLayer::updateGold()
{
    m_shownGold = m_targetGold;
    showValue(kGoldNode, m_shownGold);
}

void HeaderLayer::climbSilver(int k)
{
    // With 100 shown and a target of 120, k = 30 gives 120. If the target has dropped to 80, the
    // next climb lowers the counter to 80.
    m_shownSilver = std::min(m_targetSilver, m_shownSilver + k);
    showValue(kSilverNode, m_shownSilver);
}

void HeaderLayer::climbGold(int k)
{
    m_shownGold = std::min(m_targetGold, m_shownGold + k);
    showValue(kGoldNode, m_shownGold);
}

engine::Vec2 HeaderLayer::worldPositionOf(const char* nodeName) const
{
    engine::Node* node = findChildRecursive(nodeName);
    if (!node || !node->getParent())
        return engine::Vec2();
    // A node's position is relative to its parent, so the parent does the conversion.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

engine::Vec2 HeaderLayer::getSilverPosition() const
{
    return worldPositionOf(kSilverNode);
}

engine::Vec2 HeaderLayer::getGoldPosition() const
{
    return worldPositionOf(kGoldNode);
}
