/*
 * Fills and runs the card for a friend who arrives after a cat's catch. setCatId shows which cat
 * brought the friend, and setFriendId fills in the name, picture and rank and records the friend
 * as having come. checkAchievement can then show the gauge of the friend's theme. Taps on the card
 * do nothing; the owner ends it with close, which uses the base's click handling.
 */
#include "landing/FriendLandingPopup.h"

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

namespace {

constexpr int kIconMood = 100;

} // namespace

FriendLandingPopup* FriendLandingPopup::create()
{
    return engine::createObject<FriendLandingPopup>();
}

engine::Node* FriendLandingPopup::createForReader()
{
    return create();
}

FriendLandingPopup* FriendLandingPopup::createFromLayout()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // The reader has to be registered before the layout is loaded, since the loader builds this
    // class through it.
    loader.registerReader(kReaderName, &createForReader);
    return loader.createNode<FriendLandingPopup>(kLayoutName);
}

engine::ui::Widget::ClickCallback FriendLandingPopup::onLocateClickCallback(const std::string& callbackName)
{
    // Bound so that the layout's tap reaches onClick, which ignores it: the card closes from code.
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    return {};
}

void FriendLandingPopup::setCatId(int catId)
{
    m_catId = catId;
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    if (record.empty())
        return;
    if (engine::Node* fishing = popChild("FishingCatNode")) {
        if (auto* icon = dynamic_cast<engine::Sprite*>(fishing->getChildByName("IconSprite")))
            icon->setSpriteFrame(tama::GameData::getCatIconImageName(record, kIconMood));
    }
}

void FriendLandingPopup::setFriendId(int friendId)
{
    m_friendId = friendId;
    // The theme's gauge belongs to a partnership made during this visit (checkAchievement).
    setAchievementGaugeVisible(false);
    const engine::VariantMap record = tama::GameData::getInstance()->getFriendData(friendId);
    if (record.empty())
        return;
    if (engine::Node* title = popChild("TitleText")) {
        if (auto* text = dynamic_cast<engine::ui::Text*>(title))
            text->setString(engine::lookup(record, "name").asString());
        title->setVisible(true);
    }
    if (auto* picture = dynamic_cast<engine::Sprite*>(popChild("CatSprite"))) {
        picture->setSpriteFrame(tama::GameData::getFriendImageName(record));
        picture->setVisible(true);
    }
    tama::UserData* user = tama::UserData::getInstance();
    // Read before the friend is marked as having come, or the "new" label would never show.
    // Filling the card therefore changes the player's data: a second call for the same friend
    // hides the label.
    const bool came = user->hasFriendCame(friendId);
    if (!came)
        user->setFriendCame(friendId);
    if (engine::Node* label = popChild("NewLabel"))
        label->setVisible(!came);
    const int rank = tama::GameData::getRareRankForFriend(record);
    updatePop(rank);
    updateRareStars(rank);
    showRankEffect(rank);
}

void FriendLandingPopup::updatePop(int rank)
{
    // Ranks outside 3 to 5 keep this card.
    const char* card = "main/landing/popup_nushi_rare1_2.png";
    if (rank == 3 || rank == 4)
        card = "main/landing/popup_nushi_rare3_4.png";
    else if (rank == 5)
        card = "main/landing/popup_nushi_rare5.png";
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getChildByName("PopSprite")))
        sprite->setTexture(card);
    if (engine::Node* badge = popChild("RareSprite")) {
        // The badge starts out transparent, so making it visible does not yet show it. Rank 3
        // shares its card with rank 4 but gets no badge.
        badge->setOpacity(0);
        badge->setVisible(rank > 3);
    }
}

void FriendLandingPopup::onClick(engine::Ref* /*sender*/) {}

void FriendLandingPopup::close()
{
    // Calls the base's version by name, because this class's own onClick is empty. The null sender
    // marks a close that comes from code.
    LandingPopup::onClick(nullptr);
}

void FriendLandingPopup::onClose()
{
    LandingPopup::onClose();
    // Hidden again so that the gauge does not carry over to the next friend on a reused card.
    setAchievementGaugeVisible(false);
}

// Switches just the name and the picture; the card, stars and label stay as they are.
void FriendLandingPopup::setFriendVisible(bool visible)
{
    if (engine::Node* title = popChild("TitleText"))
        title->setVisible(visible);
    if (engine::Node* picture = popChild("CatSprite"))
        picture->setVisible(visible);
}

void FriendLandingPopup::checkAchievement()
{
    // Uses the id from setFriendId, which also hides the gauge, so this has to be called after it.
    const engine::VariantMap theme = tama::GameData::getInstance()->getThemeDataForFriend(m_friendId);
    if (theme.empty())
        return;
    const int need = engine::lookup(theme, "need_number").asInt();
    const int count = tama::UserData::getInstance()->getFriendNumber(m_friendId);
    // Reaching the needed number still shows the gauge, going past it does not: with 5 needed, a
    // count of 5 shows it full and 6 leaves it hidden.
    if (need < count)
        return;
    updateAchievement(need, count);
    setAchievementGaugeVisible(true);
    // Being visible is not enough for a gauge left transparent, so the opacity is set as well.
    if (engine::Node* gauge = popChild("Gauge"))
        gauge->setOpacity(255);
}
