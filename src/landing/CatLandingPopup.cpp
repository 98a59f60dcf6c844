/*
 * Fills and runs the card for a caught cat, on top of the steps of LandingPopup. setCatId loads
 * the record, prepares the title and picture in a hidden state and passes the rarity on to the
 * base's card, stars and effect. A tap counts the card off and starts its exit; onClose then takes
 * the catch out of the pending landings in TempData. The gauge depends on that pending number, so
 * a row of cards shows the catches rising one by one.
 */
#include "landing/CatLandingPopup.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "data/GameData.h"
#include "data/TempData.h"
#include "data/UserData.h"
#include "scene/CatSprite.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>
#include <engine/util/Random.h>

CatLandingPopup* CatLandingPopup::create()
{
    return engine::createObject<CatLandingPopup>();
}

engine::Node* CatLandingPopup::createForReader()
{
    return create();
}

engine::ui::Widget::ClickCallback CatLandingPopup::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return {};
}

void CatLandingPopup::setSeedId(int seedId)
{
    m_seedId = seedId;
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(seedId);
    engine::Node* fishing = popChild("FishingCatNode");
    auto* icon = fishing ? dynamic_cast<engine::Sprite*>(fishing->getChildByName("IconSprite")) : nullptr;
    // Without a record the icon keeps its former picture, though the id has already changed.
    if (!record.empty() && icon)
        icon->setSpriteFrame(tama::GameData::getCatIconImageName(record, 100));
}

void CatLandingPopup::setCatId(int catId)
{
    m_catId = catId;
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    engine::Node* pop = getChildByName("PopSprite");
    if (record.empty() || !pop)
        return;
    if (auto* title = dynamic_cast<engine::ui::Text*>(popChild("TitleText"))) {
        title->setFontName(CSUtils::getDefaultFontName());
        title->setString(engine::lookup(record, "name").asString());
        title->setOpacity(0);
    }
    if (auto* detail = dynamic_cast<engine::ui::Text*>(popChild("DetailText"))) {
        // Emptied on each fill, so a caller with its own detail text has to set it after setCatId.
        detail->setString("");
        detail->setOpacity(0);
    }
    auto* cat = dynamic_cast<CatSprite*>(popChild("CatSprite"));
    // The first fill replaces the layout's plain node with a CatSprite of the same name, place and
    // z-order. Later fills find that sprite and reuse it. The old node's values are read before it
    // is removed.
    if (!cat) {
        engine::Node* old = popChild("CatSprite");
        cat = CatSprite::create();
        if (old) {
            cat->setPosition(old->getPosition());
            cat->setLocalZOrder(old->getLocalZOrder());
            pop->removeChild(old);
        }
        cat->setName("CatSprite");
        pop->addChild(cat);
    }
    cat->setSpriteFrame(tama::GameData::getCatImageName(record));
    cat->setCatId(catId);
    cat->startAnimation();
    cat->setScale(0.7f);
    cat->setOpacity(0);
    cat->setVisible(false);
    const int rare = engine::lookup(record, "rare").asInt();
    updatePop(rare);
    updateRareStars(rare);
    showRankEffect(rare);
    checkAchievement();
}

void CatLandingPopup::checkAchievement()
{
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(m_catId);
    const int need = engine::lookup(record, "need_intimacy").asInt();
    const int pending = tama::TempData::getInstance()->getLandingNumberOfCat(m_catId);
    // The crop number already includes the whole landing, so the copies still to be shown after
    // this card are taken off. With 10 catches and 3 pending the card shows 8, then 9 with 2
    // pending and 10 with 1. With nothing pending the total stands as it is.
    const int count = tama::UserData::getInstance()->getCatCropNumber(m_catId) - (pending < 1 ? 0 : pending - 1);
    updateAchievement(need, count);
}

void CatLandingPopup::showMainImage()
{
    tama::Audio::getInstance()->playEffect(engine::randomInt(0, 1) == 0 ? "cat1.mp3" : "cat2.mp3");
    LandingPopup::showMainImage();
    engine::Node* label = popChild("NewLabel");
    if (!label)
        return;
    if (tama::UserData::getInstance()->getCatCropNumber(m_catId) == 1) {
        label->setOpacity(0);
        label->setVisible(true);
        label->runAction(engine::FadeIn::create(0.02f));
    } else {
        label->setVisible(false);
    }
}

void CatLandingPopup::showFishingNode()
{
    // Cards without a seed, such as those of the gacha, have no fishing cat to show.
    if (m_seedId > 0)
        LandingPopup::showFishingNode();
}

void CatLandingPopup::onClick(engine::Ref* sender)
{
    engine::Node* pop = getChildByName("PopSprite");
    if (!pop || !getActive())
        return;
    // Cleared before the count goes down, so that a second tap during the exit does not count off
    // another card.
    setActive(false);
    setTotalNumber(getTotalNumber() - 1);
    if (m_beforeCloseCallback)
        m_beforeCloseCallback(getFieldTag());
    // A call from code passes no sender and closes the card without the sound.
    if (sender)
        tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    hideMainImage();
    hideStars();
    // The card goes with its picture at once (an empty frame left standing while the fish fly
    // looked broken); the next card still comes 1 s later than the fade alone would allow.
    const float pause = getTotalNumber() > 0 ? 0.8f : 0.01f;
    // With cards left, leave gets 1.8 s; after the last one it gets 1.01 s.
    leave(pop, 1.0f + pause);
}

void CatLandingPopup::onClose()
{
    tama::TempData* temp = tama::TempData::getInstance();
    // onClick has already counted this card off. With one card left or none the whole list is
    // cleared; the last card's gauge stays the same, because checkAchievement subtracts nothing
    // for 0 or 1 pending.
    if (getTotalNumber() <= 1)
        temp->setLandingCats({});
    else
        temp->decreaseLandingNumberOfCat(m_catId, 1);
    LandingPopup::onClose();
}
