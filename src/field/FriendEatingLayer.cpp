/*
 * Plays the scene of a friend eating, draws once whether it becomes a partner, and shows the
 * result. showFriend() starts the show and sets m_eating; the end of the animation or a click on
 * skip then leads to becomeFriend(), which clears the flag so that the other way finds nothing to
 * do. The draw's outcome, the end of the feeding and the friend's departure share one transaction.
 * onBeFriend() shows the result, reports through closeCallback and removes the layer.
 */
#include "field/FriendEatingLayer.h"

#include "app/Audio.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "field/FieldSprite.h"
#include "landing/BecomeFriendFailureLayer.h"
#include "landing/BecomeFriendSuccessLayer.h"
#include "landing/PartnershipDraw.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/io/KeyValueStore.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/util/KillPoint.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/Sprite.h>
#include <engine/scene/Director.h>
#include <engine/scene/LayerColor.h>
#include <engine/ui/Button.h>

namespace {

constexpr int kSkipZOrder = 6;
// Gap between the bottom of the visible area and the lower edge of the skip button; half the
// button's height is added for its middle.
constexpr float kSkipBottom = 110.0f;
constexpr float kSkipShowDelay = 0.2f;
// Height of the friend's middle as a share of the visible area: 1000 points give about 443.
constexpr float kFriendHeightShare = 0.4433f;

} // namespace

FriendEatingLayer* FriendEatingLayer::create()
{
    return engine::createObject<FriendEatingLayer>();
}

bool FriendEatingLayer::init()
{
    if (!TouchLayer::init())
        return false;
    engine::ui::Button* skip = engine::ui::Button::create(kSkipImage, kSkipImage, kSkipImage);
    skip->setName("SkipButton");
    skip->addClickEventListener([this](engine::Ref* sender) { onSkipClick(sender); });
    const engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    skip->setPosition(engine::Vec2(origin.x + visible.width / 2.0f,
                                   origin.y + kSkipBottom + skip->getContentSize().height / 2.0f));
    // Hidden until onEnter() shows it after a short delay.
    skip->setVisible(false);
    addChild(skip, kSkipZOrder);
    return true;
}

void FriendEatingLayer::onEnter()
{
    TouchLayer::onEnter();
    engine::Node* skip = getChildByName("SkipButton");
    // If the layer enters again after a skip, the button stays away.
    if (skip && !m_skipped)
        skip->runAction(engine::Sequence::create(engine::DelayTime::create(kSkipShowDelay), engine::Show::create()));
}

void FriendEatingLayer::showFriend(FieldSprite* field, const tama::LandingEntry& entry, int foodId)
{
    // Only the pointer is kept, so the field has to outlive the show. Null is allowed:
    // tellFoodAte() checks for it. The entry's values are copied because the actions need them
    // after this call has returned.
    m_field = field;
    m_friendId = entry.friendId;
    m_fieldTag = entry.fieldTag;
    m_catId = entry.catId;
    m_foodId = foodId;

    engine::LayerColor* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
    black->setName("BlackLayer");
    addChild(black);

    const engine::VariantMap record = tama::GameData::getInstance()->getFriendData(m_friendId);
    // m_eating is still false here, so a click on skip can't start a draw while the layer closes.
    if (record.empty()) {
        closeWithoutDraw();
        return;
    }
    const engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();

    engine::Sprite* friendSprite = engine::Sprite::createWithSpriteFrameName(tama::GameData::getFriendImageName(record));
    friendSprite->setName("FriendSprite");
    friendSprite->setPosition(
        engine::Vec2(origin.x + 0.5f * visible.width, origin.y + kFriendHeightShare * visible.height));
    addChild(friendSprite);

    const int language = tama::UserData::getInstance()->getLanguageCode();
    engine::Sprite* mogu =
        engine::Sprite::createWithSpriteFrameName(language == 2 || language == 3 ? "mogu1_zh.png" : "mogu1.png");
    mogu->setName("MoguSprite");
    mogu->setPosition(engine::Vec2(origin.x + visible.width / 2.0f + 10.0f, origin.y + visible.height / 2.0f + 70.0f));
    addChild(mogu);

    // An empty delay takes the animation's place when it is missing, so the sequence still reaches
    // the draw.
    engine::FiniteTimeAction* eating = engine::DelayTime::create(0.0f);
    if (engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation(kEatAnimation))
        eating = engine::Repeat::create(engine::Animate::create(animation), kEatLoops);
    // This sequence carries the draw; the friend's own actions below are only for show.
    mogu->runAction(engine::Sequence::create(
        eating, engine::FadeOut::create(0.2f), engine::CallFunc::create([this] {
            // The end of the show after a skip does nothing: the draw is already made.
            if (!m_eating)
                return;
            becomeFriend(m_fieldTag, m_catId, m_friendId, m_foodId);
            // becomeFriend() has normally told the field already, and the field ignores a second
            // report.
            tellFoodAte();
        }),
        engine::RemoveSelf::create()));
    // Three pulses of one second, half a second back to full size and a fade of 0.3: 3.8 seconds
    // in all, whatever the length of the eating animation.
    friendSprite->runAction(engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.98f), engine::ScaleTo::create(0.5f, 1.02f)), 3),
        engine::ScaleTo::create(0.5f, 1.0f), engine::FadeOut::create(0.3f)));
    m_eating = true;
}

void FriendEatingLayer::onSkipClick(engine::Ref* /*sender*/)
{
    // Before the show has started and after the draw has been made, a click does nothing.
    if (!m_eating)
        return;
    // Set before the draw, because onBeFriend() reads it to choose how long the result stays.
    m_skipped = true;
    for (const char* name : {"MoguSprite", "FriendSprite"}) {
        if (engine::Node* node = getChildByName(name)) {
            // This also drops the sequence that would have made the draw at the end of the show,
            // so the draw is made below instead.
            node->stopAllActions();
            node->runAction(engine::FadeOut::create(kFadeSeconds));
        }
    }
    becomeFriend(m_fieldTag, m_catId, m_friendId, m_foodId);
    tellFoodAte();
}

void FriendEatingLayer::closeWithoutDraw()
{
    // Without the records there is nothing to show, but the series must go on: the layer closes
    // as a failed draw would, or it would keep every touch for ever. The field hears that the
    // food is done with, or it would stay fed and refuse the next friend that comes to it.
    runAction(engine::Sequence::create(engine::CallFunc::create([this] {
                                           // The field hears first, so a fed field has already let
                                           // its friend go when the caller learns that the layer
                                           // closed.
                                           tellFoodAte();
                                           if (closeCallback)
                                               closeCallback(m_friendId, false);
                                       }),
                                       engine::RemoveSelf::create()));
}

void FriendEatingLayer::tellFoodAte()
{
    if (m_field)
        m_field->onFoodAte(m_foodId);
}

void FriendEatingLayer::becomeFriend(int /*fieldTag*/, int /*catId*/, int friendId, int foodId)
{
    if (!m_eating)
        return;
    // Cleared before anything else, so that nothing called from here on can start a second draw.
    m_eating = false;
    tama::GameData* data = tama::GameData::getInstance();
    const engine::VariantMap item = data->getItemData(foodId);
    const engine::VariantMap record = data->getFriendData(friendId);
    if (item.empty() || record.empty()) {
        // No draw, but the food is eaten and the friend leaves, in one save.
        engine::KeyValueStore::Transaction leaving;
        // Called here as well as in the field's onFoodAte(), which skips it when the field was not
        // fed and is not reached at all without a field.
        tama::UserData::getInstance()->endFeeding();
        tellFoodAte();
        leaving.commit();
        closeWithoutDraw();
        return;
    }
    const PartnershipDraw::Result result = PartnershipDraw::draw(item, record, foodId);
    // A new partner and the favourite food it has shown are one save.
    engine::KeyValueStore::Transaction partnering;
    if (result.became)
        tama::UserData::getInstance()->addFriend(friendId);
    if (engine::Node* black = getChildByName("BlackLayer"))
        black->setVisible(false);
    // Runs while the transaction is still open, before the result is shown and before the friend
    // has left the field.
    if (m_becomePartnerCallback)
        m_becomePartnerCallback(friendId, result.became);
    onBeFriend(getTag(), friendId, foodId, result.became, result.favourite);
    engine::KillPoint::reach("feeding-drawn");
    // The feeding is done and the friend leaves the field with the same save, so that the food,
    // the draw and the friend's visit end together.
    tama::UserData::getInstance()->endFeeding();
    tellFoodAte();
    partnering.commit();
}

void FriendEatingLayer::onBeFriend(int /*tag*/, int friendId, int foodId, bool became, bool favourite)
{
    if (engine::Node* skip = getChildByName("SkipButton")) {
        // The delayed Show from onEnter() may still be waiting and would bring the button back
        // over the result.
        skip->stopAllActions();
        skip->setVisible(false);
    }
    if (tama::GameData::getInstance()->getFriendData(friendId).empty())
        return;
    tama::UserData* user = tama::UserData::getInstance();
    // Registered before either layout is loaded. Both results are held as
    // BecomeFriendFailureLayer, so the steps after loading serve success and failure alike.
    BecomeFriendFailureLayer::registerReaders();
    BecomeFriendFailureLayer* result = nullptr;
    if (became) {
        // A favourite already known is not written again.
        if (!user->isFavoriteFoodKnew(friendId, foodId))
            user->setFavoriteFoodKnew(friendId, foodId);
        result = engine::LayoutLoader::getInstance().createNode<BecomeFriendFailureLayer>(kSuccessLayout);
    } else {
        result = engine::LayoutLoader::getInstance().createNode<BecomeFriendFailureLayer>(kFailureLayout);
    }
    // Without the layout only the picture is missing; the sound, the report and the closing still
    // follow.
    if (result) {
        result->setFriendId(friendId);
        result->setOpacity(0);
        addChild(result);
        // Only the success result is asked to show or hide the favourite text.
        if (became)
            result->setFavoriteTextVisible(favourite);
        result->runAction(engine::FadeIn::create(kFadeSeconds));
    }
    tama::Audio::getInstance()->playEffect(became ? "friend_ok.mp3" : "friend_no.mp3");
    // The shorter wait applies only to a failure after a skip. A success stays for the full time
    // even when the show was skipped.
    const float wait = m_skipped && !became ? kSkippedFailureSeconds : kResultSeconds;
    runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::FadeOut::create(kFadeSeconds),
                                       engine::CallFunc::create([this, friendId, became] {
                                           // Reported after the fade but before RemoveSelf, which
                                           // may destroy the layer. The id and the outcome are
                                           // captured by value because the parameters are gone by
                                           // then.
                                           if (closeCallback)
                                               closeCallback(friendId, became);
                                       }),
                                       engine::RemoveSelf::create()));
}
