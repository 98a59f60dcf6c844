/*
 * Plays the daily bonus as a chain of timed steps and taps. onEnter draws the cards from the saved
 * day count; once the transition ends, the bonus is collected and the chain runs through showSpot,
 * showBonus, a tap in onResultClick and showStamp. When the card, the result or its light is
 * absent from the layout, the chain skips ahead, so the popup can still be closed. m_type and
 * m_amount carry the collected bonus through the chain, and m_gotCallback is used up by the first
 * tap that ends the result or the popup.
 */
#include "daily/LoginBonusLayer.h"

#include "app/Audio.h"
#include "daily/LoginBonus.h"
#include "data/UserData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionEase.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kLightActionTag = 21;
// The close hint blinks between this and full opacity.
constexpr std::uint8_t kHintDimOpacity = 110;

engine::Node* makeLayer()
{
    return LoginBonusLayer::create();
}

} // namespace

LoginBonusLayer* LoginBonusLayer::create()
{
    return engine::createObject<LoginBonusLayer>();
}

void LoginBonusLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeLayer);
}

LoginBonusLayer* LoginBonusLayer::createFromLayout()
{
    registerReader();
    engine::Node* node = engine::LayoutLoader::getInstance().createNode(kLayoutName);
    auto* layer = dynamic_cast<LoginBonusLayer*>(node);
    // A null node means the layout didn't load and is passed on without a message here; the log is
    // for a layout that loaded with another root type.
    if (!layer && node)
        engine::log("login bonus: %s has no LoginBonusLayer at its root", kLayoutName);
    return layer;
}

int LoginBonusLayer::getBonus(int day, int* amount)
{
    return LoginBonus::getBonus(day, amount);
}

std::string LoginBonusLayer::getItemName(int type)
{
    return LoginBonus::getItemName(type);
}

engine::ui::Widget::ClickCallback LoginBonusLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    if (callbackName == "onResultClick")
        return [this](engine::Ref* sender) { onResultClick(sender); };
    return {};
}

engine::Node* LoginBonusLayer::findCard(int number) const
{
    engine::Node* popup = getChildByName("Popup");
    engine::Node* cards = popup ? popup->getChildByName("BonusNode") : nullptr;
    return cards ? cards->getChildByName("IconSprite" + std::to_string(number)) : nullptr;
}

int LoginBonusLayer::getTodayCard() const
{
    const int loginDays = tama::UserData::getInstance()->getLoginDays();
    // This counts from the day already credited, so it fits after collect(): 8 saved days give (8
    // - 1) % 8 + 1 = 8 and 9 give card 1, while getStampedCards(8) would give 0. A count below 1
    // is held on card 1.
    return loginDays < 1 ? 1 : (loginDays - 1) % LoginBonus::kCycleDays + 1;
}

void LoginBonusLayer::onEnter()
{
    engine::Layer::onEnter();
    // On the first entry this is read before today's bonus is collected, so 10 saved days mean 10
    // % 8 = 2 stamped cards, with card 3 still open.
    const int stamped = LoginBonus::getStampedCards(tama::UserData::getInstance()->getLoginDays());
    for (int number = 1; number <= LoginBonus::kCycleDays; ++number) {
        engine::Node* card = findCard(number);
        if (!card)
            continue;
        if (auto* bonus = dynamic_cast<engine::Sprite*>(card->getChildByName("BonusSprite")))
            bonus->setTexture(LoginBonus::getBonus(number, nullptr) == LoginBonus::kGold ? "login_bonus/bonus2.png"
                                                                                          : "login_bonus/bonus1.png");
        const bool collected = number <= stamped;
        if (engine::Node* shade = card->getChildByName("ShadeSprite"))
            shade->setVisible(collected);
        if (engine::Node* stamp = card->getChildByName("StampSprite"))
            stamp->setVisible(collected);
    }
    if (engine::Node* result = getChildByName("ResultLayout"))
        result->setVisible(false);
}

void LoginBonusLayer::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    // The transition can finish again if the layer is entered again; the flag keeps the show from
    // starting twice.
    if (m_started)
        return;
    m_started = true;
    const LoginBonus::Result result = LoginBonus::collect();
    if (!result.credited) {
        // No server date (or this date was collected already): nothing to give, free to close.
        allowClosing();
        return;
    }
    m_type = result.type;
    m_amount = result.amount;

    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    if (engine::Node* popup = getChildByName("Popup")) {
        engine::Timeline* timeline = loader.createTimeline(kLayoutName);
        timeline->setLastFrameCallback([this] { startCatBob(); });
        popup->runAction(timeline);
        timeline->play(0, false);
    }
    if (engine::Node* title = getChildByName("TitleSprite")) {
        engine::Timeline* timeline = loader.createTimeline(kLayoutName);
        title->runAction(timeline);
        timeline->play(0, false);
    }
    // The spot starts after a fixed delay and not at the timeline's end, so it doesn't depend on
    // Popup having been found.
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowSpotDelaySeconds),
                                       engine::CallFunc::create([this] { showSpot(); })));
}

void LoginBonusLayer::allowClosing()
{
    m_closable = true;
    engine::Node* result = getChildByName("ResultLayout");
    if (result && result->isVisible())
        return;
    showCloseHint();
}

void LoginBonusLayer::showCloseHint()
{
    engine::Node* popup = getChildByName("Popup");
    auto* hint = dynamic_cast<engine::ui::Text*>(popup ? popup->getChildByName(kCloseHintName) : nullptr);
    // allowClosing can run twice in one show; a hint already visible keeps its blink instead of
    // getting a second one on top.
    if (!hint || hint->isVisible())
        return;
    hint->setString(LoginBonus::getCloseHint());
    hint->setOpacity(0);
    hint->setVisible(true);
    hint->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.3f),
        engine::CallFunc::create([hint] {
            // One blink takes 1.6 seconds, down to 110 and back to 255. A callback starts it
            // because an endless repeat can't serve as a finite step of the sequence.
            hint->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(0.8f, kHintDimOpacity), engine::FadeTo::create(0.8f, 255))));
        })));
}

void LoginBonusLayer::startCatBob()
{
    engine::Node* popup = getChildByName("Popup");
    engine::Node* pop = popup ? popup->getChildByName("BonusPopSprite") : nullptr;
    engine::Node* cat = pop ? pop->getChildByName("CatSprite") : nullptr;
    // A cat already moving is left alone, since two moves at once would add up. The steps up and
    // down by 10 cancel out, so the cat doesn't drift.
    if (!cat || cat->getNumberOfRunningActions() > 0)
        return;
    cat->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseSineInOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0.0f, 10.0f))),
        engine::EaseSineInOut::create(engine::MoveBy::create(1.0f, engine::Vec2(0.0f, -10.0f))))));
}

void LoginBonusLayer::showSpot()
{
    engine::Node* card = findCard(getTodayCard());
    if (!card) {
        showBonus();
        return;
    }
    // The result follows 0.9 + 0.2 = 1.1 seconds later, about 3.1 seconds after the transition,
    // and the card keeps its larger scale.
    card->runAction(engine::Sequence::create(engine::ScaleTo::create(0.9f, kSpotScale), engine::DelayTime::create(0.2f),
                                             engine::CallFunc::create([this] { showBonus(); })));
}

void LoginBonusLayer::showBonus()
{
    engine::Node* result = getChildByName("ResultLayout");
    if (!result) {
        allowClosing();
        return;
    }
    result->setVisible(true);
    if (m_type == LoginBonus::kGold)
        if (auto* item = dynamic_cast<engine::Sprite*>(result->getChildByName("ItemSprite")))
            item->setSpriteFrame("obj_money2.png");
    if (auto* message = dynamic_cast<engine::ui::Text*>(result->getChildByName("MessageText"))) {
        char text[160];
        std::snprintf(text, sizeof text, "%s ×%d", getItemName(m_type).c_str(), m_amount);
        message->setString(text);
    }
    engine::Node* light = result->getChildByName("LightSprite");
    // Without the light there is no fade to wait for, so the sound and the permission to close
    // come at once.
    if (!light) {
        tama::Audio::getInstance()->playEffect(kEffect);
        allowClosing();
        return;
    }
    light->setOpacity(0);
    engine::Action* turn = engine::RepeatForever::create(engine::RotateBy::create(3.0f, 90.0f));
    turn->setTag(kLightActionTag);
    light->runAction(turn);
    light->runAction(engine::Sequence::create(engine::FadeIn::create(0.1f), engine::CallFunc::create([this] {
        tama::Audio::getInstance()->playEffect(kEffect);
        allowClosing();
    })));
}

void LoginBonusLayer::onResultClick(engine::Ref* /*sender*/)
{
    engine::Node* result = getChildByName("ResultLayout");
    // The flag stops a second tap during the fade-out from starting the fade and the stamp again.
    if (m_resultTapped || !result || !result->isVisible())
        return;
    m_resultTapped = true;
    // The callback is moved out and the member emptied before the call, so onClick can't run it a
    // second time; a moved-from function isn't guaranteed to be empty by itself.
    if (GotCallback callback = std::move(m_gotCallback)) {
        m_gotCallback = nullptr;
        callback(m_type);
    }
    // This also stops the light's fade-in: after a tap within its 0.1 seconds the allowClosing at
    // its end doesn't run, which is why the sequence below calls it too.
    if (engine::Node* light = result->getChildByName("LightSprite"))
        light->stopAllActions();
    result->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::Hide::create(),
                                               engine::CallFunc::create([this] {
                                                   // The result is hidden by now, so allowClosing shows
                                                   // the hint; the stamp lands 0.2 seconds later.
                                                   showStamp();
                                                   allowClosing();
                                               })));
}

void LoginBonusLayer::showStamp()
{
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
        tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
        engine::Node* card = findCard(getTodayCard());
        if (!card)
            return;
        if (engine::Node* shade = card->getChildByName("ShadeSprite"))
            shade->setVisible(true);
        if (engine::Node* stamp = card->getChildByName("StampSprite"))
            stamp->setVisible(true);
    })));
}

void LoginBonusLayer::onClick(engine::Ref* /*sender*/)
{
    if (!m_closable)
        return;
    m_closable = false;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Closed without tapping the result: the owner still learns of the bonus, once, so that
    // its counters show what was credited.
    if (GotCallback callback = std::move(m_gotCallback)) {
        m_gotCallback = nullptr;
        // When nothing was credited m_type is still kNone, and the owner isn't called.
        if (m_type != LoginBonus::kNone)
            callback(m_type);
    }
    // This comes last because the layer may be destroyed here, after which no member may be used.
    removeFromParent();
}
