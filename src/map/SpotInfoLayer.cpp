/*
 * Runs the spot card, from opening and paging to switching tabs and closing. Clicks, swipes and
 * open change the page or the visible tab and then redraw through showIcons, which asks
 * SpotInfoList for the ids and hands each one to a SpotInfoIcon. The visibility of "CatTab" is the
 * record of which tab is current, so a tab has to be switched before its icons are drawn. Closing
 * hides the card but leaves it on the scene, where open finds it by name and restores it.
 */
#include "map/SpotInfoLayer.h"

#include "app/Audio.h"
#include "app/GestureLayer.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "map/SpotInfoIcon.h"
#include "map/SpotInfoList.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

#include <cstdio>

SpotInfoLayer* SpotInfoLayer::create()
{
    return engine::createObject<SpotInfoLayer>();
}

void SpotInfoLayer::registerReaders()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(kReaderName, []() -> engine::Node* { return SpotInfoLayer::create(); });
    loader.registerReader(SpotInfoIcon::kReaderName, []() -> engine::Node* { return SpotInfoIcon::create(); });
}

SpotInfoLayer* SpotInfoLayer::open(engine::Node* scene)
{
    if (!scene)
        return nullptr;
    auto* card = dynamic_cast<SpotInfoLayer*>(scene->getChildByName(kPopupName));
    if (!card) {
        // The readers have to be known to the loader before the layout is built, since the layout
        // is what makes the card and its icons through them.
        registerReaders();
        card = engine::LayoutLoader::getInstance().createNode<SpotInfoLayer>(kLayoutName);
        if (!card)
            return nullptr;
        card->setName(kPopupName);
        scene->addChild(card, tama::TamaLayer::kPopupZOrder);
    } else {
        card->setVisible(true);
        // The tab comes first because showCats takes its ids from the visible tab. Showing a
        // hidden card does not run onEnter, so the icons are redrawn here.
        card->showCatsTab();
        card->showCats();
    }
    // Clicks cannot close the card until the opening timeline has reached its last frame.
    card->setActive(false);
    // The closing animation leaves the sprite at scale 0.7 and faded out, so a card shown again
    // needs both put back.
    if (engine::Node* pop = card->getChildByName("PopSprite")) {
        pop->setScale(1.0f);
        pop->setOpacity(255);
    }
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(kLayoutName);
    if (timeline && timeline->getDuration() > 0) {
        // The timeline runs on the card itself, so it goes with it.
        timeline->setLastFrameCallback([card]() { card->setActive(true); });
        card->runAction(timeline);
        timeline->play(0, false);
    } else {
        // With no timeline, or one of zero length, there is no last frame to wait for, and the
        // card would otherwise stay impossible to close.
        card->setActive(true);
    }
    return card;
}

void SpotInfoLayer::onEnter()
{
    tama::TamaLayer::onEnter();
    engine::Node* pop = getChildByName("PopSprite");
    // onEnter can run more than once for the same card. The name check keeps a second gesture
    // layer from being added, which would turn two pages for one swipe.
    if (pop && !pop->getChildByName(GestureLayer::kName)) {
        GestureLayer* gestures = GestureLayer::create();
        gestures->setName(GestureLayer::kName);
        gestures->setContentSize(pop->getContentSize());
        gestures->setSwipeCallback([this](int direction) {
            if (direction == GestureLayer::kSwipeLeft)
                next(nullptr);
            else if (direction == GestureLayer::kSwipeRight)
                previous(nullptr);
        });
        pop->addChild(gestures);
    }
    showCats();
}

engine::ui::Widget::ClickCallback SpotInfoLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    if (callbackName == "onCatTabClick")
        return [this](engine::Ref* sender) { onCatTabClick(sender); };
    if (callbackName == "onFriendTabClick")
        return [this](engine::Ref* sender) { onFriendTabClick(sender); };
    if (callbackName == "next")
        return [this](engine::Ref* sender) { next(sender); };
    if (callbackName == "previous")
        return [this](engine::Ref* sender) { previous(sender); };
    return nullptr;
}

engine::Node* SpotInfoLayer::popChild(const std::string& name) const
{
    engine::Node* pop = getChildByName("PopSprite");
    return pop ? pop->getChildByName(name) : nullptr;
}

// A missing "PopSprite" or "CatTab" counts as the friends tab.
bool SpotInfoLayer::isCatsTabShowing() const
{
    engine::Node* tab = popChild("CatTab");
    return tab && tab->isVisible();
}

// The spot is looked up on each call, so the list follows the player's current fishing spot
// without any cached copy to refresh.
std::vector<int> SpotInfoLayer::getAllIds()
{
    const engine::VariantMap spot =
        tama::GameData::getInstance()->getSpotData(tama::UserData::getInstance()->getFishingSpot());
    return SpotInfoList::getAllIds(spot, isCatsTabShowing());
}

void SpotInfoLayer::showCats()
{
    showIcons(true);
}

void SpotInfoLayer::showFriends()
{
    showIcons(false);
}

// The flag chooses just how an id is drawn, while the ids themselves depend on the visible tab.
// The two must agree, or cat ids would be drawn as friends or the reverse.
void SpotInfoLayer::showIcons(bool cats)
{
    const engine::VariantMap spot =
        tama::GameData::getInstance()->getSpotData(tama::UserData::getInstance()->getFishingSpot());
    // Without a spot record the icons, page number and arrows stay as they were.
    if (spot.empty())
        return;
    const std::vector<int> ids = getAllIds();
    const std::vector<int> shown = SpotInfoList::getPageIds(ids, m_page);
    for (int i = 1; i <= SpotInfoList::kIconsPerPage; ++i) {
        auto* icon = dynamic_cast<SpotInfoIcon*>(popChild("Icon" + std::to_string(i)));
        if (!icon)
            continue;
        const size_t index = static_cast<size_t>(i - 1);
        // Icon names count from 1 and the ids from 0. With 12 ids, page 1 holds three, so "Icon1"
        // to "Icon3" are filled and "Icon4" to "Icon9" are hidden.
        if (index < shown.size()) {
            if (cats)
                icon->showCat(shown[index]);
            else
                icon->showFriend(shown[index]);
            icon->setVisible(true);
        } else {
            icon->setVisible(false);
        }
    }
    updatePageNumber();
    // Nine ids fit one page and hide both arrows; a tenth shows them. Swipes still work on a
    // single page but wrap back to page 0.
    const bool paged = ids.size() > static_cast<size_t>(SpotInfoList::kIconsPerPage);
    setPreviousButtonVisible(paged);
    setNextButtonVisible(paged);
}

void SpotInfoLayer::updatePageNumber()
{
    auto* text = dynamic_cast<engine::ui::Text*>(popChild("PageNumText"));
    if (!text)
        return;
    char number[32];
    // Pages are stored from 0 and displayed from 1, so the second page of 12 ids reads "2/2".
    std::snprintf(number, sizeof number, "%d/%d", m_page + 1, SpotInfoList::getPageCount(getAllIds().size()));
    text->setString(number);
}

void SpotInfoLayer::showCurrentTab()
{
    if (isCatsTabShowing())
        showCats();
    else
        showFriends();
}

void SpotInfoLayer::next(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The page has to change before the redraw, because showIcons reads m_page.
    m_page = SpotInfoList::getNextPage(m_page, SpotInfoList::getPageCount(getAllIds().size()));
    showCurrentTab();
}

void SpotInfoLayer::previous(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    m_page = SpotInfoList::getPreviousPage(m_page, SpotInfoList::getPageCount(getAllIds().size()));
    showCurrentTab();
}

void SpotInfoLayer::setPreviousButtonVisible(bool visible)
{
    if (engine::Node* button = popChild("PreviousButton"))
        button->setVisible(visible);
}

void SpotInfoLayer::setNextButtonVisible(bool visible)
{
    if (engine::Node* button = popChild("NextButton"))
        button->setVisible(visible);
}

// Switches the background, tab nodes and page but draws no icons, so callers follow it with
// showCats. When the cats tab is already showing it returns early, which keeps the current page.
void SpotInfoLayer::showCatsTab()
{
    if (isCatsTabShowing())
        return;
    m_page = 0;
    if (auto* pop = dynamic_cast<engine::Sprite*>(getChildByName("PopSprite")))
        pop->setTexture(kCatsImage);
    if (engine::Node* tab = popChild("CatTab"))
        tab->setVisible(true);
    if (engine::Node* tab = popChild("FriendTab"))
        tab->setVisible(false);
}

void SpotInfoLayer::showFriendsTab()
{
    if (!isCatsTabShowing())
        return;
    // The two tabs can have different page counts, so a page number from one is not carried over
    // to the other.
    m_page = 0;
    if (auto* pop = dynamic_cast<engine::Sprite*>(getChildByName("PopSprite")))
        pop->setTexture(kFriendsImage);
    if (engine::Node* tab = popChild("FriendTab"))
        tab->setVisible(true);
    if (engine::Node* tab = popChild("CatTab"))
        tab->setVisible(false);
}

void SpotInfoLayer::onCatTabClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showCatsTab();
    showCats();
}

void SpotInfoLayer::onFriendTabClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showFriendsTab();
    showFriends();
}

void SpotInfoLayer::onClick(engine::Ref* sender)
{
    engine::Node* pop = getChildByName("PopSprite");
    if (!m_active || !pop)
        return;
    // A swipe over the card can also arrive as a click. That click is swallowed and the mark
    // cleared, so the next plain click closes the card.
    if (auto* gestures = dynamic_cast<GestureLayer*>(pop->getChildByName(GestureLayer::kName))) {
        if (gestures->isSwiped()) {
            gestures->resetSwiped();
            return;
        }
    }
    // Cleared before the animation starts, so a second click during the 0.2 seconds cannot start
    // another one.
    m_active = false;
    // A call without a sender closes the card silently.
    if (sender)
        tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Scaling and fading run together, and the card is hidden after both have ended; hiding it
    // first would cut the animation off.
    pop->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kCloseSeconds, 0.7f), engine::FadeOut::create(kCloseSeconds)),
        engine::CallFunc::create([this]() { setVisible(false); })));
}
