/*
 * Fills the tank with cats and keeps them moving. On the first entry each listed cat that passes
 * the checks gets a sprite in a numbered slot node, and the layer's height is then fitted to the
 * slots in use. The node tree is the only record of the cats: feeding, ticking, photo markers and
 * births all find them by walking the slots anew. Meals and level-ups come back from the sprites
 * through callbacks, and one birth at a time is shown on the surrounding house scene.
 */
#include "house/HouseLayer.h"

#include "data/GameData.h"
#include "data/UserData.h"
#include "house/HouseCatRules.h"
#include "house/HouseCatSprite.h"
#include "house/HouseScene.h"
#include "house/HouseSlotRules.h"
#include "house/KittyBirthLayer.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionEase.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/scene/Director.h>
#include <engine/ui/ScrollView.h>
#include <engine/util/Random.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kStepTimer = "house_step";

float randomSign()
{
    return engine::randomInt(0, 1) == 0 ? 1.0f : -1.0f;
}

} // namespace

HouseLayer* HouseLayer::create()
{
    return engine::createObject<HouseLayer>();
}

engine::Node* HouseLayer::createForReader()
{
    return create();
}

void HouseLayer::onEnter()
{
    HouseBaseLayer::onEnter();
    // A node can enter the stage more than once; the flag keeps a later entry from putting a
    // second set of cats into the slots.
    if (m_catsLoaded)
        return;
    m_catsLoaded = true;
    initScale();
    loadTheme();
    loadCats();
}

void HouseLayer::onEnterTransitionDidFinish()
{
    HouseBaseLayer::onEnterTransitionDidFinish();
    // The one-second tick waits for the end of the transition. onExit removes it under the same
    // name, so the two must stay paired.
    schedule([this](float dt) { onStep(dt); }, 1.0f, kStepTimer);
}

void HouseLayer::onExit()
{
    unschedule(kStepTimer);
    HouseBaseLayer::onExit();
}

engine::Node* HouseLayer::getSlot(int slot) const
{
    engine::Node* panel = getChildByName(kBackgroundPanelName);
    return panel ? panel->getChildByName("Node" + std::to_string(slot)) : nullptr;
}

int HouseLayer::getSlotCount() const
{
    // Counting stops at the first gap: with Node1, Node2 and Node4 present the result is 2, and
    // the loops over the slots never reach Node4. A missing panel gives 0.
    int count = 0;
    while (getSlot(count + 1))
        ++count;
    return count;
}

std::vector<HouseCatSprite*> HouseLayer::getCats() const
{
    std::vector<HouseCatSprite*> cats;
    const int slots = getSlotCount();
    for (int slot = 1; slot <= slots; ++slot) {
        engine::Node* node = getSlot(slot);
        if (!node)
            continue;
        for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
            if (child->getName() != kCatName)
                continue;
            if (auto* cat = dynamic_cast<HouseCatSprite*>(child.get()))
                cats.push_back(cat);
        }
    }
    return cats;
}

HouseCatSprite* HouseLayer::findCat(int catId) const
{
    for (HouseCatSprite* cat : getCats()) {
        if (cat->getCatId() == catId)
            return cat;
    }
    return nullptr;
}

int HouseLayer::convertDepthToSpotId(int depth)
{
    const int slots = getSlotCount();
    std::vector<float> slotY(static_cast<std::size_t>(slots), 0.0f);
    std::vector<bool> occupied(static_cast<std::size_t>(slots), true);
    for (int slot = 1; slot <= slots; ++slot) {
        engine::Node* node = getSlot(slot);
        slotY[static_cast<std::size_t>(slot - 1)] = node->getPositionY();
        // Occupancy is read from the tree on each call, so loadCats must add one cat to its slot
        // before it asks for the next cat's slot. Slots count from 1 and the vectors from 0: Node3
        // fills index 2.
        occupied[static_cast<std::size_t>(slot - 1)] = node->getChildByName(kCatName) != nullptr;
    }
    return HouseSlotRules::chooseSlot(depth, getContentSize().height, slotY, occupied);
}

void HouseLayer::loadCats()
{
    engine::Node* panel = getChildByName(kBackgroundPanelName);
    if (!panel) {
        engine::log("house: the tank layout has no \"%s\"; the tank stays empty", kBackgroundPanelName);
        return;
    }
    tama::GameData* gameData = tama::GameData::getInstance();
    tama::UserData* userData = tama::UserData::getInstance();
    // Read before setContentSize below changes it, because the slot positions and the panel's
    // shift are both measured against this earlier height.
    const float layerHeight = getContentSize().height;
    const engine::VariantList houseCats = userData->getHouseCats();
    float depth = 0.0f;
    for (const engine::Variant& slotEntry : houseCats) {
        const engine::VariantMap& entry = slotEntry.asMap();
        const int catId = engine::lookup(entry, "cat_id").asInt();
        if (catId == 0 || engine::lookup(entry, "crop_num").asInt() == 0)
            continue;
        const engine::VariantMap record = gameData->getCatData(catId);
        const int slot = convertDepthToSpotId(engine::lookup(record, "depth").asInt());
        engine::Node* slotNode = getSlot(slot);
        if (!slotNode) {
            engine::log("house: the tank layout has no \"Node%d\"; cat %d is not shown", slot, catId);
            continue;
        }

        HouseCatSprite* cat = HouseCatSprite::createWithSpriteFrameName(tama::GameData::getCatImageName(record));
        cat->setName(kCatName);
        cat->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        cat->setCatId(catId);
        cat->setTag(slot);
        cat->setAteCallback([this](HouseCatSprite* sender) { onCatAte(sender); });
        cat->levelUpCallback = [this](int id) { onCatLevelUp(id); };
        slotNode->addChild(cat);
        cat->startAnimation();
        // The sprite reads its level when it enters the stage, which may come after this walk.
        if (userData->getCatLevel(catId) >= HouseCatRules::kMaxLevel)
            cat->showKitty();

        // Positions count from the bottom, so a slot's depth is the height minus its y. With a
        // height of 3000, a cat in a slot at y 2200 needs 800 points, and the largest need wins.
        // The last slot's y is added after the loop as a margin: with 150 there, the tank becomes
        // 950 high.
        depth = std::max(depth, layerHeight - slotNode->getPositionY());
        randomMove(cat);
        cat->setRotation(randomSign() * static_cast<float>(engine::randomReal(0.0, kMaxTilt)));
        randomRotate(cat);

        engine::Sprite* marker = engine::Sprite::create("common/marker_shooting.png");
        marker->setName(kPhotoMarkerName);
        marker->setVisible(false);
        // The marker is a child of the slot, not of the cat, so it stays put while the cat wanders
        // and tilts. The cat is anchored at its bottom centre, so half its height is the middle of
        // a cat standing at the slot's origin.
        marker->setPosition(0.0f, cat->getContentSize().height / 2.0f);
        slotNode->addChild(marker);
    }
    if (engine::Node* deepest = getSlot(getSlotCount()))
        depth += deepest->getPositionY();
    m_depth = depth;
    setContentSize(engine::Size(getContentSize().width, depth));
    // The tank's top stays at the top of the window it is seen through: the scroll view holding
    // it, or the visible screen.
    float windowHeight = engine::Director::getInstance().getVisibleSize().height;
    engine::Node* inner = getParent();
    if (auto* scrollView = dynamic_cast<engine::ui::ScrollView*>(inner ? inner->getParent() : nullptr))
        windowHeight = scrollView->getContentSize().height;
    // With an earlier height of 3000, a depth of 950 and a window of 1136, the panel goes to y
    // -1864. A slot at y 2200 then lies at 336, still 800 points below the top of the window.
    panel->setPosition(0.0f, std::max(windowHeight, depth) - layerHeight);
}

HouseCatSprite* HouseLayer::catAt(const engine::Vec2& worldPoint, engine::Node** slotOut)
{
    for (HouseCatSprite* cat : getCats()) {
        engine::Node* slot = cat->getParent();
        // The bounding box is in the slot's coordinates, so the world point is converted for each
        // cat. Where cats overlap, the first one in slot order wins. A cat hidden during its birth
        // cannot be hit.
        if (cat->isVisible() && cat->getBoundingBox().containsPoint(slot->convertToNodeSpace(worldPoint))) {
            if (slotOut)
                *slotOut = slot;
            return cat;
        }
    }
    return nullptr;
}

HouseCatSprite* HouseLayer::giveFood(const engine::Vec2& worldPoint)
{
    HouseCatSprite* cat = catAt(worldPoint, nullptr);
    // A cat already at its meal ignores the drop, so a second bowl cannot start the meal again.
    if (!cat || cat->isEating())
        return nullptr;
    if (cat->getCount() < 1) {
        cat->startEating();
        return cat;
    }
    cat->showFullAnimation();
    return nullptr;
}

HouseCatSprite* HouseLayer::getCat(const engine::Vec2& worldPoint)
{
    return catAt(worldPoint, nullptr);
}

void HouseLayer::onStep(float dt)
{
    for (HouseCatSprite* cat : getCats())
        cat->onStep(dt);
}

void HouseLayer::setFGVisible(bool visible)
{
    engine::Node* foreground = getChildByName(kForegroundName);
    if (!foreground)
        return;
    // The two parts are switched one by one, so other children of the foreground keep their own
    // visibility.
    for (const char* name : {"FGPanel", "ScaleImage"}) {
        if (engine::Node* node = foreground->getChildByName(name))
            node->setVisible(visible);
    }
}

void HouseLayer::setPhotoMarkersVisible(bool visible)
{
    const int slots = getSlotCount();
    for (int slot = 1; slot <= slots; ++slot) {
        engine::Node* node = getSlot(slot);
        if (!node || !node->getChildByName(kCatName))
            continue;
        engine::Node* marker = node->getChildByName(kPhotoMarkerName);
        if (marker && marker->isVisible() != visible)
            marker->setVisible(visible);
    }
}

void HouseLayer::onCameraFocus(HouseCatSprite* cat)
{
    const int slots = getSlotCount();
    for (int slot = 1; slot <= slots; ++slot) {
        engine::Node* node = getSlot(slot);
        if (!node || !node->getChildByName(kCatName))
            continue;
        engine::Node* marker = node->getChildByName(kPhotoMarkerName);
        // Marker and cat share a slot, so the cat's parent tells which slot to spare. A null cat
        // matches no slot, and none is spared.
        if (marker && (!cat || cat->getParent() != node))
            marker->setVisible(false);
    }
}

void HouseLayer::onCatAte(engine::Ref* sender)
{
    if (auto* cat = dynamic_cast<HouseCatSprite*>(sender)) {
        randomMove(cat);
        randomRotate(cat);
    }
}

void HouseLayer::onCatLevelUp(int catId)
{
    engine::Node* inner = getParent();
    engine::Node* scrollView = inner ? inner->getParent() : nullptr;
    // The scene is looked up as the parent of the scroll view, so a tank placed elsewhere shows no
    // births. While a birth is showing, the call returns with the cat's mark untouched, and
    // onKittyBorn finds that cat later.
    auto* scene = dynamic_cast<HouseScene*>(scrollView ? scrollView->getParent() : nullptr);
    if (!scene || scene->getChildByName(kBirthLayerName))
        return;

    HouseCatSprite* cat = nullptr;
    if (catId > 0) {
        cat = findCat(catId);
    } else {
        for (HouseCatSprite* candidate : getCats()) {
            if (candidate->isLevelledUp()) {
                cat = candidate;
                break;
            }
        }
    }
    if (!cat)
        return;
    // Cleared before the birth starts; otherwise the search made by onKittyBorn would find the
    // same cat and repeat its birth.
    cat->setLevelledUp(false);
    const engine::Vec2 worldPosition = cat->getParent()->convertToWorldSpace(cat->getPosition());

    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(KittyBirthLayer::kReaderName, &KittyBirthLayer::createForReader);
    auto* birth = loader.createNode<KittyBirthLayer>(KittyBirthLayer::kLayoutName);
    if (!birth)
        return;
    birth->setName(kBirthLayerName);
    scene->addChild(birth, tama::TamaLayer::kPopupZOrder);
    birth->showCat(cat->getCatId(), worldPosition);
    cat->setVisible(false);
    birth->setCallback([this](int id) { onKittyBorn(id); });
}

void HouseLayer::onKittyBorn(int catId)
{
    if (HouseCatSprite* cat = findCat(catId)) {
        cat->showKitty();
        cat->setVisible(true);
        randomMove(cat);
        randomRotate(cat);
    }
    // Chains the waiting births. The next one starts here only if the finished birth layer has
    // already left the scene, since onCatLevelUp returns while a child of that name is present.
    onCatLevelUp(0);
}

void HouseLayer::randomMove(engine::Node* node)
{
    if (!node)
        return;
    // Keeps a single move chain per node. Without it, a call from onCatAte during a move would
    // leave two chains pulling at the cat.
    node->stopActionByTag(kMoveActionTag);
    // The target is measured from the slot's origin, not from the cat's present place, so repeated
    // moves cannot carry it away. The limit holds per axis: a corner target lies about 70.7 points
    // out.
    const engine::Vec2 target(randomSign() * static_cast<float>(engine::randomReal(0.0, 1.0)) * kWanderRadius,
                              randomSign() * static_cast<float>(engine::randomReal(0.0, 1.0)) * kWanderRadius);
    const engine::Vec2 offset = target - node->getPosition();
    // Dividing the distance by 10 below gives an average of 10 points a second: from (30, 0) to
    // (-10, 30) is 50 points, so the move takes 5 seconds.
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    engine::Action* action = node->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(engine::randomReal(0.0, 3.0))),
        engine::EaseSineInOut::create(engine::MoveTo::create(distance / 10.0f, target)),
        engine::DelayTime::create(static_cast<float>(engine::randomReal(0.0, 3.0))),
        engine::CallFunc::create([this, node]() { randomMove(node); })));
    action->setTag(kMoveActionTag);
}

void HouseLayer::randomRotate(engine::Node* node)
{
    if (!node)
        return;
    node->stopActionByTag(kRotateActionTag);
    const float angle = randomSign() * static_cast<float>(engine::randomReal(0.0, kMaxTilt));
    // Five degrees a second on average: from 12 to -8 degrees takes 4 seconds, and the widest
    // turn, from -20 to 20, takes 8.
    const float duration = std::fabs(node->getRotation() - angle) / 5.0f;
    engine::Action* action = node->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(engine::randomReal(0.0, 3.0))),
        engine::EaseSineInOut::create(engine::RotateTo::create(duration, angle)),
        engine::DelayTime::create(static_cast<float>(engine::randomReal(0.0, 3.0))),
        engine::CallFunc::create([this, node]() { randomRotate(node); })));
    action->setTag(kRotateActionTag);
}

void HouseLayer::onEnterBackground()
{
    for (HouseCatSprite* cat : getCats())
        cat->onEnterBackground();
}

void HouseLayer::onEnterForeground()
{
    for (HouseCatSprite* cat : getCats())
        cat->onEnterForeground();
}

engine::ui::Widget::ClickCallback HouseLayer::onLocateClickCallback(const std::string& callbackName)
{
    // This name gets a handler that does nothing, while other names get an empty callback. The
    // touch and event lookups below follow the same rule.
    if (callbackName == "onClick")
        return [](engine::Ref*) {};
    return {};
}

engine::ui::Widget::TouchCallback HouseLayer::onLocateTouchCallback(const std::string& callbackName)
{
    if (callbackName == "onTouch")
        return [](engine::Ref*, engine::ui::Widget::TouchEventType) {};
    return {};
}

engine::ui::Widget::EventCallback HouseLayer::onLocateEventCallback(const std::string& callbackName)
{
    if (callbackName == "onEvent")
        return [](engine::Ref*, int) {};
    return {};
}
