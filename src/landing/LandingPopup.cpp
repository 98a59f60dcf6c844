/*
 * Runs one card from filling to closing. The update methods choose pictures and leave the pieces
 * transparent, the timeline's frame events then start the fades that reveal them, and a tap passes
 * through leave to onClose. A card therefore has to be filled before its timeline plays. Pieces
 * are looked up by name on each call, and one that the layout lacks is skipped. m_active joins the
 * two halves: the timeline's last frame sets it and the first accepted tap clears it.
 */
#include "landing/LandingPopup.h"

#include "app/Audio.h"
#include "data/GameData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/render/Sprite.h>
#include <engine/render/TextureCache.h>
#include <engine/ui/Text.h>

#include <algorithm>
#include <string>

namespace {


// A null node or one that is not a sprite fails the cast and is left as it is.
void setSpriteTexture(engine::Node* node, const std::string& file)
{
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setTexture(file);
}

// Changes opacity only, unlike popIn and popOut: a node faded out here still answers true to
// isVisible.
void fade(engine::Node* node, bool in, float seconds)
{
    if (!node)
        return;
    if (in)
        node->runAction(engine::FadeIn::create(seconds));
    else
        node->runAction(engine::FadeOut::create(seconds));
}

} // namespace

void LandingPopup::onEnter()
{
    tama::TamaLayer::onEnter();
    if (engine::Node* stars = popChild("StarNode"))
        stars->setLocalZOrder(10);
    if (engine::Node* gauge = popChild("Gauge")) {
        gauge->setLocalZOrder(9);
        // Transparent rather than hidden, so that isVisible stays free to say whether this card
        // wants a gauge; showMainImage fades it in.
        gauge->setOpacity(0);
    }
}

engine::Node* LandingPopup::popChild(const std::string& name) const
{
    engine::Node* pop = getChildByName("PopSprite");
    return pop ? pop->getChildByName(name) : nullptr;
}

void LandingPopup::popIn(engine::Node* node)
{
    if (!node)
        return;
    node->setVisible(true);
    // The two scale steps of 0.1 s follow each other and so last as long as the 0.2 s fade beside
    // them. The node ends at scale 1.0 whatever scale it had before.
    node->runAction(engine::Spawn::create(
        engine::FadeIn::create(0.2f),
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f))));
}

void LandingPopup::popOut(engine::Node* node)
{
    if (node)
        node->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create()));
}

void LandingPopup::showMainImage()
{
    popIn(popChild("CatSprite"));
    if (engine::Node* rare = popChild("RareSprite")) {
        rare->runAction(engine::FadeIn::create(0.02f));
        // The pulse has no end, so it is an action of its own beside the fade instead of a step in
        // a sequence. It runs until hideMainImage stops it.
        rare->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(1.0f, 1.03f), engine::ScaleTo::create(1.0f, 0.97f))));
    }
    fade(popChild("TitleText"), true, 0.02f);
    fade(popChild("DetailText"), true, 0.02f);
    engine::Node* gauge = popChild("Gauge");
    // A gauge switched off by updateAchievement or setAchievementGaugeVisible stays off.
    if (gauge && gauge->isVisible())
        fade(gauge, true, 0.02f);
}

void LandingPopup::hideMainImage()
{
    popOut(popChild("CatSprite"));
    if (engine::Node* rare = popChild("RareSprite"))
        rare->stopAllActions();
    for (const char* name : {"TitleText", "DetailText", "NewLabel"})
        fade(popChild(name), false, 0.02f);
    engine::Node* gauge = popChild("Gauge");
    if (gauge && gauge->isVisible())
        fade(gauge, false, 0.02f);
}

void LandingPopup::showStars()
{
    engine::Node* stars = popChild("StarNode");
    float delay = 0.0f;
    for (int i = 1; stars && i <= 5; ++i) {
        engine::Node* star = stars->getChildByTag(i);
        if (!star || !star->isVisible())
            continue;
        star->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(0.02f),
                                                 engine::ScaleTo::create(0.1f, 1.0f)));
        delay += 0.2f;
    }
    // Runs on the card, not on a star, so the fishing cat also comes when no star is shown, then
    // with no delay.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFunc::create([this]() { showFishingNode(); })));
}

// The stars end up hidden, so showStars passes over them until updateRareStars makes them visible
// again.
void LandingPopup::hideStars()
{
    engine::Node* stars = popChild("StarNode");
    for (int i = 1; stars && i <= 5; ++i) {
        engine::Node* star = stars->getChildByTag(i);
        if (star && star->isVisible())
            star->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create()));
    }
}

void LandingPopup::showFishingNode()
{
    popIn(popChild("FishingCatNode"));
}

void LandingPopup::updatePop(int rare)
{
    // Ranks below 3 share one picture, while higher ones have their own: 2 gives list_rare1_2.png
    // and 4 gives list_rare4.png. The badge below follows the same rule.
    setSpriteTexture(getChildByName("PopSprite"), rare < 3 ? "main/landing/list_rare1_2.png"
                                                           : "main/landing/list_rare" + std::to_string(rare) + ".png");
    if (engine::Node* badge = popChild("RareSprite")) {
        badge->setOpacity(0);
        setSpriteTexture(badge, rare < 3 ? "main/landing/rare1_2.png"
                                         : "main/landing/rare" + std::to_string(rare) + ".png");
    }
}

// Sets how many stars show and prepares them for showStars, which relies on the visibility,
// opacity and scale set here. Without both nodes nothing changes.
void LandingPopup::updateRareStars(int stars)
{
    engine::Node* starNode = popChild("StarNode");
    engine::Node* pop = getChildByName("PopSprite");
    if (!starNode || !pop)
        return;
    float offset = 0.0f;
    for (int i = 1; i <= 5; ++i) {
        engine::Node* star = starNode->getChildByTag(i);
        if (!star)
            continue;
        const bool shown = stars >= i;
        // The picture depends on the total and not on i, so all shown stars look alike.
        if (shown)
            setSpriteTexture(star, tama::GameData::getStarFilename(stars));
        else
            offset += star->getContentSize().width / 2.0f + 2.0f;
        star->setOpacity(0);
        star->setScale(1.5f);
        star->setVisible(shown);
    }
    starNode->setPositionX(pop->getContentSize().width / 2.0f + offset);
}

void LandingPopup::showRankEffect(int rare)
{
    engine::Node* light = getChildByName("LightSprite");
    if (!light)
        return;
    // Without this a second call would add another rotation to the one still running and the halo
    // would turn faster.
    light->stopAllActions();
    if (rare <= 2) {
        hideRankEffect();
        return;
    }
    setSpriteTexture(light, rare < 5 ? "main/landing/radiation_rare3_4.png" : "main/landing/radiation_rare5.png");
    // Ranks 3 and 4 share a picture, and 3 shows it at half strength. Setting the opacity each
    // time also brings back a halo that leave has faded out.
    light->setOpacity(rare == 3 ? 128 : 255);
    light->setVisible(true);
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 90.0f)));
}

void LandingPopup::hideRankEffect()
{
    if (engine::Node* light = getChildByName("LightSprite"))
        light->setVisible(false);
}

void LandingPopup::setAchievementGaugeVisible(bool visible)
{
    if (engine::Node* gauge = popChild("Gauge"))
        gauge->setVisible(visible);
}

// Shows progress as text and as a cropped meter: a count of 4 against a need of 10 reads "4 / 10"
// and shows 0.4 of the meter's width.
void LandingPopup::updateAchievement(int need, int count)
{
    engine::Node* gauge = popChild("Gauge");
    if (!gauge)
        return;
    // The gauge goes only once the count is past the need; when they are equal it still shows,
    // full.
    if (need < count) {
        gauge->setVisible(false);
        return;
    }
    gauge->setVisible(true);
    if (auto* number = dynamic_cast<engine::ui::Text*>(gauge->getChildByName("NumberText")))
        number->setString(std::to_string(count) + " / " + std::to_string(need));
    auto* meter = dynamic_cast<engine::Sprite*>(gauge->getChildByName("Meter"));
    // The width is taken from the whole picture and not from the meter, whose rectangle an earlier
    // call may already have cut.
    engine::Texture2D* full = engine::TextureCache::getInstance().addImage("common/gauge_nushi_on.png");
    if (!meter || !full)
        return;
    const engine::Size size = full->getContentSize();
    // A need of 0 is bad master data: the meter reads full.
    const float ratio = need > 0 ? std::min(static_cast<float>(count) / static_cast<float>(need), 1.0f) : 1.0f;
    meter->setTextureRect(engine::Rect(0.0f, 0.0f, size.width * ratio, size.height));
}

void LandingPopup::onClick(engine::Ref* sender)
{
    engine::Node* pop = getChildByName("PopSprite");
    if (!pop || !m_active)
        return;
    // Cleared before the animation starts, so a second tap while the card leaves cannot count it
    // down or close it again.
    m_active = false;
    // 0 means not set and must not turn negative.
    if (m_totalNumber > 0)
        --m_totalNumber;
    // A null sender marks a close made from code, which stays silent.
    if (sender)
        tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    leave(pop, 0.1f);
}

void LandingPopup::leave(engine::Node* pop, float pause)
{
    // onClose comes after 0.2 s plus the pause, so 0.3 s after a tap. It is virtual, so a derived
    // card's own version runs.
    pop->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.2f, 0.7f), engine::FadeOut::create(0.2f)),
        engine::DelayTime::create(pause), engine::CallFunc::create([this]() { onClose(); })));
    engine::Node* light = getChildByName("LightSprite");
    if (light && light->isVisible())
        light->runAction(engine::FadeOut::create(0.2f));
}

void LandingPopup::onClose()
{
    setVisible(false);
    if (engine::Node* fishing = popChild("FishingCatNode"))
        fishing->setVisible(false);
    // Called last, when the card is already hidden, so nothing here undoes what the owner does
    // with the card in the callback.
    if (m_closeCallback)
        m_closeCallback(m_fieldTag);
}

engine::Timeline* LandingPopup::playAppearance(const std::string& layoutName)
{
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(layoutName);
    // Both callbacks are in place before play, so that events at the very start are not missed.
    // Other event names are ignored.
    timeline->setFrameEventCallback([this](const std::string& event) {
        if (event == "showCat" || event == "showFriend")
            showMainImage();
        else if (event == "showStars")
            showStars();
    });
    // Until this moment onClick ignores taps, so the appearance cannot be cut short.
    timeline->setLastFrameCallback([this] { setActive(true); });
    runAction(timeline);
    timeline->play(0, false);
    return timeline;
}
