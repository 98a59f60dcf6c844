/*
 * Steps the front entry of the landing queue through a chain of popups, where closing one popup
 * starts the next step. showFront opens the cat's card; its close either finishes the entry or
 * leads through the message, the friend's card and the feeding to the same finish. finishFront
 * then drops the entry, and MainScene::onCatLandingFinish calls showFront again for the one behind
 * it. A popup that cannot be created is passed over by calling the step it would have led to, so
 * the queue keeps moving. The steps share no state of their own: they read the front entry from
 * the field layer and find the popups by name.
 */
#include "field/LandingCardSeries.h"

#include "app/Display.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/TamaLayer.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "field/FieldLayer.h"
#include "field/FieldSprite.h"
#include "field/FoodPopLayer.h"
#include "field/FriendEatingLayer.h"
#include "field/MainScene.h"
#include "landing/CatLandingPopup.h"
#include "landing/FriendLandingMessagePopup.h"
#include "landing/FriendLandingPopup.h"
#include "scene/HeaderLayer.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/io/KeyValueStore.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/util/KillPoint.h>

namespace {

// Marks the shrinking of the message text, so that cancelFriendComingPopAnimation can tell that a
// tap has already been taken.
constexpr int kMessageCancelActionTag = 31;
// Seconds between the friend's card appearing and the food popup opening over it.
constexpr float kFoodChoiceDelay = 1.0f;
constexpr float kEatingStartDelay = 0.2f;
constexpr const char* kCatLandingPopName = "CatLandingPop";
constexpr const char* kFriendLandingPopName = "FriendLandingPop";
constexpr const char* kFriendMessagePopName = "FriendMessagePop";

} // namespace

LandingCardSeries::LandingCardSeries(MainScene* scene, FieldLayer* fieldLayer)
    : m_scene(scene)
    , m_fieldLayer(fieldLayer)
{
}

// The callbacks below capture `this`: they are held by the popups and actions of the scene, which
// owns this object, so none of them runs after it is gone.

bool LandingCardSeries::showFront()
{
    // This is a copy of the entry, so it stays valid when a step below removes the front of the
    // queue.
    const std::optional<tama::LandingEntry> front = m_fieldLayer->getFrontFromLandingQueue();
    if (!front)
        return false;
    const int tag = front->fieldTag;
    FieldSprite* field = m_fieldLayer->getFieldByTag(tag);
    if (field && !field->isLanding())
        field->setLanding(true);
    // Going straight to the close step leaves out onCatLandingPopAboutToClose, so the fish do not
    // fly a second time for this entry. A friend that came along still gets its message and card.
    if (front->catShowed) {
        onCatLandingPopClose(tag);
        return true;
    }
    auto* card = dynamic_cast<CatLandingPopup*>(m_scene->getChildByName(kCatLandingPopName));
    if (!card) {
        engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
        loader.registerReader(CatLandingPopup::kReaderName, &CatLandingPopup::createForReader);
        card = loader.createNode<CatLandingPopup>(CatLandingPopup::kLayoutName);
        if (!card) {
            // Without a card the landing still completes: its fish fly and the series goes on.
            onCatLandingPopAboutToClose(tag);
            // Closing may remove the entry whose fish the step above reads, so the two must stay
            // in this order. The close step can come back into showFront through the scene; the
            // nesting ends because each finished entry has left the queue.
            onCatLandingPopClose(tag);
            return true;
        }
        card->setName(kCatLandingPopName);
        card->setPosition(Display::getCenterForLayer(card));
        m_scene->addChild(card, tama::TamaLayer::kPopupZOrder);
        // The card is wired once, when it is made. It is reused for later entries, which works
        // because the callbacks take the field tag as an argument instead of capturing this
        // entry's.
        card->setBeforeCloseCallback([this](int fieldTag) { onCatLandingPopAboutToClose(fieldTag); });
        card->setCloseCallback([this](int fieldTag) { onCatLandingPopClose(fieldTag); });
    }
    // The total is written while the card has none. With three entries waiting the first card gets
    // 3, and the next entries, with 2 and then 1 left in the queue, do not lower it as long as the
    // card still holds a number.
    if (card->getTotalNumber() < 1)
        card->setTotalNumber(static_cast<int>(m_fieldLayer->getLandingQueue().size()));
    card->setFieldTag(tag);
    card->setSeedId(front->seedId);
    card->setCatId(front->catId);
    card->setVisible(true);
    card->playAppearance(CatLandingPopup::kLayoutName);
    return true;
}

// Runs while the entry is still at the front of the queue, which is where the fish amounts come
// from. It has to come before finishFront.
void LandingCardSeries::onCatLandingPopAboutToClose(int /*fieldTag*/)
{
    m_fieldLayer->setFrontCatLanded();
    // The counters may now climb to the balances with this card's fish (after a restart the
    // header started from the balances without the unshown landings).
    if (HeaderLayer* header = m_scene->getHeader())
        header->reloadData(false);
    const tama::LandingEntry front = m_fieldLayer->getFrontFromLandingQueue().value_or(tama::LandingEntry{});
    // The fish become children of the main scene, so the screen's centre is converted to the
    // scene's own coordinates.
    const engine::Vec2 centre = m_scene->convertToNodeSpace(Display::getCenter());
    m_scene->showSilverFishes(front.gotSilver, centre);
    m_scene->showGoldFishes(front.gotGold, centre);
}

// A friend id of 1 or more means that a friend came along, and the entry then stays in the queue
// until the friend's card closes. Otherwise the entry ends here.
void LandingCardSeries::onCatLandingPopClose(int fieldTag)
{
    const std::optional<tama::LandingEntry> front = m_fieldLayer->getFrontFromLandingQueue();
    if (front && front->friendId >= 1) {
        showFriendComingPop(fieldTag);
        return;
    }
    // The entry must be gone before the scene is told, because onCatLandingFinish calls showFront,
    // which would otherwise find the same entry again.
    finishFront(fieldTag);
    m_scene->onCatLandingFinish();
}

void LandingCardSeries::finishFront(int fieldTag)
{
    engine::KillPoint::reach("card-finishing");
    // The entry done and its field emptied are one save.
    engine::KeyValueStore::Transaction finishing;
    m_fieldLayer->removeFrontFromLandingQueue();
    // A tag without a field still lets the entry leave the queue.
    if (FieldSprite* field = m_fieldLayer->getFieldByTag(fieldTag))
        field->reset();
    finishing.commit();
}

// Plays the message's text animation and goes on to the friend's card at its last frame. If the
// popup or its text is missing, the friend's card comes at once.
void LandingCardSeries::showFriendComingPop(int fieldTag)
{
    auto* message = dynamic_cast<FriendLandingMessagePopup*>(m_scene->getChildByName(kFriendMessagePopName));
    if (!message) {
        message = FriendLandingMessagePopup::createFromLayout();
        if (!message) {
            onFriendLandingFinish(fieldTag);
            return;
        }
        message->setName(kFriendMessagePopName);
        message->setTapCallback([this] { cancelFriendComingPopAnimation(); });
        m_scene->addChild(message, tama::TamaLayer::kPopupZOrder);
    }
    message->setFieldTag(fieldTag);
    message->setVisible(true);
    engine::Node* text = message->getChildByName("TextSprite");
    if (!text) {
        message->setVisible(false);
        onFriendLandingFinish(fieldTag);
        return;
    }
    // The popup is reused, so actions left on the text from an earlier showing are stopped before
    // the new timeline starts.
    text->stopAllActions();
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(FriendLandingMessagePopup::kLayoutName);
    // The strong reference keeps the popup valid until the last frame, whatever happens to it in
    // the scene.
    engine::RefPtr<FriendLandingMessagePopup> popup = message;
    timeline->setLastFrameCallback([this, popup, fieldTag] {
        popup->setVisible(false);
        onFriendLandingFinish(fieldTag);
    });
    text->runAction(timeline);
    timeline->play(0, false);
}

void LandingCardSeries::cancelFriendComingPopAnimation()
{
    auto* message = dynamic_cast<FriendLandingMessagePopup*>(m_scene->getChildByName(kFriendMessagePopName));
    engine::Node* text = message ? message->getChildByName("TextSprite") : nullptr;
    // A second tap while the message shrinks away would start the friend's card twice.
    if (!message || !message->isVisible() || !text || text->getActionByTag(kMessageCancelActionTag))
        return;
    // This also removes the running timeline, so its last-frame callback does not open the
    // friend's card in addition to the call below.
    text->stopAllActions();
    engine::RefPtr<FriendLandingMessagePopup> popup = message;
    engine::Action* cancel = engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.1f, 0.7f), engine::FadeOut::create(0.1f)),
        engine::CallFunc::create([this, popup] {
            popup->setVisible(false);
            onFriendLandingFinish(popup->getFieldTag());
        }));
    cancel->setTag(kMessageCancelActionTag);
    text->runAction(cancel);
}

// Fills the friend's card from the front entry and lets the food popup follow a second later. If
// the card cannot be made, the entry is finished without a feeding.
void LandingCardSeries::onFriendLandingFinish(int fieldTag)
{
    auto* card = dynamic_cast<FriendLandingPopup*>(m_scene->getChildByName(kFriendLandingPopName));
    if (!card) {
        card = FriendLandingPopup::createFromLayout();
        if (!card) {
            onFriendLandingPopClose(fieldTag);
            return;
        }
        card->setName(kFriendLandingPopName);
        card->setPosition(Display::getCenterForLayer(card));
        m_scene->addChild(card, tama::TamaLayer::kPopupZOrder);
        card->setCloseCallback([this](int tag) { onFriendLandingPopClose(tag); });
    }
    const tama::LandingEntry front = m_fieldLayer->getFrontFromLandingQueue().value_or(tama::LandingEntry{});
    card->setFieldTag(fieldTag);
    card->setCatId(front.catId);
    card->setFriendId(front.friendId);
    card->setVisible(true);
    card->playAppearance(FriendLandingPopup::kLayoutName);
    // The delay runs on the scene and not on the card, since opening the food popup is the scene's
    // work.
    m_scene->runAction(engine::Sequence::create(engine::DelayTime::create(kFoodChoiceDelay),
                                                engine::CallFunc::create([this] { m_scene->showFoods(); })));
}

void LandingCardSeries::onFriendLandingPopClose(int fieldTag)
{
    finishFront(fieldTag);
    m_scene->onCatLandingFinish();
}

void LandingCardSeries::onFriendBecomePartner(int /*friendId*/, bool became)
{
    if (!became)
        return;
    if (auto* card = dynamic_cast<FriendLandingPopup*>(m_scene->getChildByName(kFriendLandingPopName)))
        card->checkAchievement();
}

// Ends the feeding by closing the friend's card, whose close callback finishes the entry. The
// choice of no food comes here too, with friend id 0 and no partnership.
void LandingCardSeries::onFriendEatingLayerClose(int friendId, bool became)
{
    if (became) {
        const engine::VariantMap theme = tama::GameData::getInstance()->getThemeDataForFriend(friendId);
        // The test is for equality, so the notice comes when the count reaches the need and not
        // afterwards: with a need of 3 it shows at 3 but not at 4.
        if (!theme.empty() &&
            tama::UserData::getInstance()->getFriendNumber(friendId) == engine::lookup(theme, "need_number").asInt()) {
            m_scene->showAlert(Localization::getNewTheme(engine::lookup(theme, "name").asString()), {});
            tama::GoogleAnalyticsTracker::sendEvent("Friend", ("GOT_FRIEND_" + std::to_string(friendId)).c_str(), "Android");
        }
    }
    auto* card = dynamic_cast<FriendLandingPopup*>(m_scene->getChildByName(kFriendLandingPopName));
    if (!card) {
        // The card is how the series goes on; without it, go on directly.
        onFriendLandingPopClose(m_fieldLayer->getFrontFromLandingQueue().value_or(tama::LandingEntry{}).fieldTag);
        return;
    }
    // The friend's picture was hidden when the eating began. It comes back for a new partner and
    // stays hidden after a failed draw.
    if (became)
        card->setFriendVisible(true);
    card->close();
}

// A choice is ignored when the friend's card or its field is missing, or when the field has
// already been given food.
void LandingCardSeries::onFoodSelected(int foodId)
{
    auto* card = dynamic_cast<FriendLandingPopup*>(m_scene->getChildByName(kFriendLandingPopName));
    FieldSprite* field = card ? m_fieldLayer->getFieldByTag(card->getFieldTag()) : nullptr;
    if (!card || !field || field->isFoodGot())
        return;
    // The food is taken by a receipt that the save notes first; the friend's draw forgets the
    // note (a run killed in between gets the food back at its next start).
    if (foodId >= 1 && !tama::UserData::getInstance()->beginFeeding(card->getFieldTag(), field->getFriendId(), foodId))
        return;
    if (auto* popup = dynamic_cast<FoodPopLayer*>(m_scene->getChildByName(MainScene::kFoodPopName))) {
        popup->reduceItem(foodId);
        popup->updateItem(foodId);
        popup->delayClose();
    }
    if (foodId < 1) {
        // No food: the friend leaves without the draw.
        field->onFoodGot(foodId);
        // The field is told of both steps, got and ate, because no eating layer will run to report
        // the second.
        field->onFoodAte(foodId);
        onFriendEatingLayerClose(0, false);
        return;
    }
    FriendEatingLayer* eating = FriendEatingLayer::create();
    // Both callbacks are in place before showFriend can start the show: the first reports the
    // draw, the second carries the series on.
    eating->setBecomePartnerCallback([this](int friendId, bool became) { onFriendBecomePartner(friendId, became); });
    eating->closeCallback = [this](int friendId, bool became) { onFriendEatingLayerClose(friendId, became); };
    m_scene->addChild(eating, tama::TamaLayer::kPopupZOrder);
    // The layer, the card and the field are held by strong references, so they are still there
    // when the delayed step runs.
    engine::RefPtr<FriendEatingLayer> layer = eating;
    engine::RefPtr<FriendLandingPopup> friendCard = card;
    engine::RefPtr<FieldSprite> target = field;
    m_scene->runAction(engine::Sequence::create(engine::DelayTime::create(kEatingStartDelay), engine::CallFunc::create([this, layer, friendCard, target, foodId] {
                                                    friendCard->setFriendVisible(false);
                                                    target->onFoodGot(foodId);
                                                    layer->showFriend(target.get(), m_fieldLayer->getFrontFromLandingQueue().value_or(tama::LandingEntry{}), foodId);
                                                })));
}
