/*
 * Lists the player's idle cats a page at a time and reports the chosen cat's id through a
 * callback. Entering reads the list into m_items, and paging, selection and counts then work on
 * that list until the popup is entered again. The page and a slot together address an entry, so
 * both must be set before the panels are redrawn. The reward video runs beside this: its result
 * codes arrive in onVideoAdResult, which pays on one code and plays the show on a later one.
 * Closing waits until the jumping queue is empty.
 */
#include "field/SeedPopLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/GestureLayer.h"
#include "app/GoogleAnalyticsTracker.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "field/CatPanel.h"

#include <engine/actions/ActionComposite.h>
#include <engine/core/Clock.h>
#include <engine/io/KeyValueStore.h>
#include <engine/util/KillPoint.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr engine::Color4B kNoItemColor(0, 0, 0, 255);
constexpr float kNoItemLineHeight = 40.0f;

engine::Node* makeSeedPop()
{
    return SeedPopLayer::create();
}

// The pointer leads into the list itself, so the caller can change the entry in place. It must not
// be kept across a change of the list. With duplicate ids the first entry wins, and an unknown id
// gives null.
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
    // The popup's layout contains cat panels, so their reader has to be known before that layout
    // is loaded.
    CatPanel::registerReader();
}

engine::ui::Widget::ClickCallback SeedPopLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref* sender) { onClick(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    if (callbackName == "onGoShop")
        return [this](engine::Ref* sender) { onGoShop(sender); };
    if (callbackName == "next")
        return [this](engine::Ref* sender) { next(sender); };
    if (callbackName == "previous")
        return [this](engine::Ref* sender) { previous(sender); };
    return {};
}

void SeedPopLayer::onEnter()
{
    TamaLayer::onEnter();
    m_items = loadItems();
    engine::Node* none = findChildRecursive("NoItemText");
    if (auto* text = dynamic_cast<engine::ui::Text*>(none)) {
        text->setString(getNoItemMessage());
        // The text widget is swapped for a label here. The pointer must follow the replacement, or
        // the visibility set below would go to the node that was replaced.
        none = CSUtils::replaceLabel(text, kNoItemColor, kNoItemLineHeight);
    }
    if (none)
        none->setVisible(m_items.empty());
    if (engine::Node* video = findChildRecursive("VideoAdButton")) {
        video->setVisible(tama::VideoAdHelper::isRewardVideoReady() && isVideoAdEnabled());
        if (video->isVisible())
            delayShowRewardVideoNotice();
    }
    // The selection is a slot number and says nothing about a freshly read list, so it is dropped
    // before the page is drawn.
    m_selectedIndex = -1;
    // The page survives from an earlier entry, but the list may have shrunk. On page index 2 with
    // only 5 items left there are 2 pages, so the popup starts again at page 0.
    if (m_page >= getPageCount())
        m_page = 0;
    showPage(m_page);
    const bool severalPages = m_items.size() > static_cast<std::size_t>(kPanelsPerPage);
    for (const char* name : {"PreviousButton", "NextButton"}) {
        if (engine::Node* arrow = findChildRecursive(name))
            arrow->setVisible(severalPages);
    }
    updatePageNumber();
    engine::Node* gestureNode = findChildRecursive("GestureNode");
    // Entering can happen more than once. Without the check by name a second gesture layer would
    // be added, and one swipe could turn two pages.
    if (gestureNode && !gestureNode->getChildByName(GestureLayer::kName)) {
        GestureLayer* gestures = GestureLayer::create();
        gestures->setName(GestureLayer::kName);
        gestures->setContentSize(gestureNode->getContentSize());
        gestures->setSwipeCallback([this](int direction) {
            if (direction == GestureLayer::kSwipeLeft)
                next(nullptr);
            else if (direction == GestureLayer::kSwipeRight)
                previous(nullptr);
        });
        gestureNode->addChild(gestures);
    }
}

bool SeedPopLayer::isVideoAdEnabled()
{
    const long paid = tama::UserData::getInstance()->getTimeForShopVideoAd();
    const long now = static_cast<long>(engine::Clock::getInstance().now());
    // With a stored time of 1000, a clock of 1599 gives 599 and refuses, while 1600 gives 600 and
    // allows. A stored time ahead of the clock allows at once, so a clock set back cannot block
    // the video for longer than the interval.
    return paid == 0 || paid > now || now - paid >= kVideoAdIntervalSeconds;
}

void SeedPopLayer::onGoShop(engine::Ref* /*sender*/)
{
    engine::RefPtr<SeedPopLayer> self(this);
    tama::VideoAdHelper::showRewardVideoAd(
        new SeedPopVideoAdCallback([self](tama::_rewardVideoResultType result) { self->onVideoAdResult(result); }));
}

// One video calls this several times. Code 5 pays and sets m_rewarded, and code 7 uses that flag
// to decide whether the show plays. Both nodes are looked up afresh on each call and may be null.
void SeedPopLayer::onVideoAdResult(int code)
{
    engine::Node* button = findChildRecursive("VideoAdButton");
    engine::Node* present = findChildRecursive("Present");
    tama::UserData* userData = tama::UserData::getInstance();
    const long now = static_cast<long>(engine::Clock::getInstance().now());
    switch (code) {
    case 3:
        tama::Audio::getInstance()->pauseBgm();
        tama::GoogleAnalyticsTracker::sendScreen("SHOP_VIDEO_AD_START");
        break;
    case 5:
        if (button)
            button->setVisible(false);
        if (present)
            present->setVisible(true);
        // The video's time and its gold are one save; the gold is paid from there once, by the
        // video's receipt, so a kill on the way neither loses it nor pays it twice.
        {
            engine::KeyValueStore::Transaction rewarding;
            userData->setTimeForShopVideoAd(now);
            // The receipt is built from the same clock reading as the stored time, so a reading of
            // 5000 gives "reward-video:5000".
            userData->owePayment("reward-video:" + std::to_string(now), 0, kVideoRewardGold);
            rewarding.commit();
        }
        // At this point the debt is saved but not yet settled.
        engine::KillPoint::reach("video-reward-paying");
        userData->settleLandingPayments();
        m_rewarded = true;
        break;
    case 6:
        tama::GoogleAnalyticsTracker::sendScreen("SHOP_VIDEO_AD_CLICK");
        break;
    case 7:
        tama::Audio::getInstance()->resumeBgm();
        // A video closed without a grant ends here, with the music already resumed.
        if (!m_rewarded)
            break;
        // Cleared before the show, so another close report does not play it again.
        m_rewarded = false;
        if (m_rewardVideoCallback) {
            // The button's position is relative to its parent, so the parent converts it to world
            // space. Without a button the centre of the popup is the starting point.
            const engine::Vec2 from = button && button->getParent()
                                          ? button->getParent()->convertToWorldSpace(button->getPosition())
                                          : convertToWorldSpace(engine::Vec2(getContentSize().width / 2.0f,
                                                                             getContentSize().height / 2.0f));
            m_rewardVideoCallback(from);
        }
        if (present)
            playPresentAway(present);
        break;
    // These codes store the time without paying, so isVideoAdEnabled also refuses for the next 600
    // seconds after them.
    case 0:
    case 9:
        tama::Audio::getInstance()->resumeBgm();
        if (button)
            button->setVisible(false);
        userData->setTimeForShopVideoAd(now);
        break;
    default:
        break;
    }
}

void SeedPopLayer::delayShowRewardVideoNotice()
{
    engine::Node* button = findChildRecursive("VideoAdButton");
    engine::Node* notice = button ? button->getChildByName("Notice") : nullptr;
    if (!notice)
        return;
    // Stopping the earlier loop by its tag keeps a second call from running two blinking rounds on
    // the same notice.
    notice->stopActionByTag(kRewardVideoNoticeTag);
    notice->setVisible(false);
    notice->setOpacity(0);
    auto* blink = engine::Sequence::create(engine::FadeIn::create(kNoticeFadeSeconds), engine::DelayTime::create(kNoticeHoldSeconds),
                                           engine::FadeOut::create(kNoticeFadeSeconds));
    // One blink takes 0.5 + 1 + 0.5 = 2 seconds, so a round lasts 5 + 3 × 2 + 8 = 19 seconds. As
    // each round begins with the first delay again, the notice rests 13 seconds between two groups
    // of blinks.
    auto* round = engine::Sequence::create(engine::DelayTime::create(kNoticeFirstDelaySeconds), engine::Show::create(),
                                           engine::Repeat::create(blink, kNoticeBlinks), engine::Hide::create(),
                                           engine::DelayTime::create(kNoticePauseSeconds));
    engine::Action* forever = engine::RepeatForever::create(round);
    // The tag belongs on the outermost action, since that is the one run on the notice and looked
    // up when stopping.
    forever->setTag(kRewardVideoNoticeTag);
    notice->runAction(forever);
}

void SeedPopLayer::playPresentAway(engine::Node* present)
{
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(kLayoutName);
    // The timeline is an action on the present, so the present outlives the callback.
    timeline->setLastFrameCallback([present] {
        present->setVisible(false);
        // Opacity is restored whatever value the timeline left, so the present can be seen the
        // next time it is made visible.
        present->setOpacity(255);
    });
    present->runAction(timeline);
    timeline->play(0, false);
}

int SeedPopLayer::getPageCount() const
{
    // The size is unsigned, so subtracting 1 from an empty list would wrap round. Otherwise 4
    // items give 1 page, 5 give 2 and 9 give 3.
    if (m_items.empty())
        return 1;
    return static_cast<int>((m_items.size() - 1) / kPanelsPerPage) + 1;
}

void SeedPopLayer::updatePageNumber()
{
    if (auto* text = dynamic_cast<engine::ui::Text*>(findChildRecursive("PageNumberText")))
        text->setString(std::to_string(m_page + 1) + "/" + std::to_string(getPageCount()));
}

void SeedPopLayer::next(engine::Ref* /*sender*/)
{
    const int pages = getPageCount();
    if (pages <= 1)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Must come before showPage, which highlights the slot equal to m_selectedIndex. Otherwise the
    // old slot would light up on the new page.
    m_selectedIndex = -1;
    showPage((m_page + 1) % pages);
    updatePageNumber();
}

void SeedPopLayer::previous(engine::Ref* /*sender*/)
{
    const int pages = getPageCount();
    if (pages <= 1)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    m_selectedIndex = -1;
    // Adding the page count keeps the left side from going negative: from page 0 of 3 this gives 2
    // % 3 = 2, the last page.
    showPage((m_page + pages - 1) % pages);
    updatePageNumber();
}

engine::VariantList SeedPopLayer::loadItems() const
{
    return tama::UserData::getInstance()->getIdleCats();
}

std::string SeedPopLayer::getNoItemMessage() const
{
    return Localization::getNoSeed();
}

// Does not check the page, so callers must pass one below getPageCount. Slots past the end get an
// empty map, which replaces what the panel showed before: with 6 items, page 1 fills slots 0 and 1
// with entries 4 and 5 and empties slots 2 and 3.
void SeedPopLayer::showPage(int page)
{
    m_page = page;
    for (int slot = 0; slot < kPanelsPerPage; ++slot) {
        CatPanel* panel = getPanel(slot);
        if (!panel)
            continue;
        const std::size_t index = static_cast<std::size_t>(page * kPanelsPerPage + slot);
        panel->showInfo(index < m_items.size() ? m_items[index].asMap() : engine::VariantMap(), slot == m_selectedIndex);
    }
}

CatPanel* SeedPopLayer::getPanel(int slot) const
{
    return dynamic_cast<CatPanel*>(findChildRecursive("Node" + std::to_string(slot + 1)));
}

void SeedPopLayer::onClick(engine::Ref* sender)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    // A swipe can also end as a click on a panel. Such a click is dropped before it changes the
    // selection.
    if (GestureLayer::consumeSwipedClick(findChildRecursive("GestureNode")))
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The node's user data holds the slot as text counted from 1. Text that is not a number reads
    // as 0 and becomes -1, which highlights nothing.
    m_selectedIndex = std::atoi(node->getUserData().c_str()) - 1;
    for (int slot = 0; slot < kPanelsPerPage; ++slot) {
        if (CatPanel* panel = getPanel(slot))
            panel->setHighlight(slot == m_selectedIndex);
    }
    const std::size_t index = static_cast<std::size_t>(m_page * kPanelsPerPage + m_selectedIndex);
    // The negative check is needed besides the upper bound: on page 1 a selection of -1 would
    // address entry 3, which belongs to the page before.
    if (m_selectedIndex < 0 || index >= m_items.size())
        return;
    const engine::VariantMap& entry = m_items[index].asMap();
    // An entry with none left is still highlighted, but its id is not reported.
    if (engine::lookup(entry, "number").asInt() > 0 && m_itemSelectedCallback)
        m_itemSelectedCallback(engine::lookup(entry, "id").asInt());
}

void SeedPopLayer::close(engine::Ref* /*sender*/)
{
    // The flag stops a second tap during the short wait before removal.
    if (m_closingPopup || !m_jumpingQueue.empty())
        return;
    // Runs while the popup is still in the scene, so the receiver can still read from it.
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

// Changes only the popup's own list. The panels keep the old number until updateItem or a page
// change redraws them.
void SeedPopLayer::reduceItem(int id)
{
    if (id < 1)
        return;
    if (engine::VariantMap* entry = findEntry(m_items, id))
        (*entry)["number"] = engine::lookup(*entry, "number").asInt() - 1;
}

void SeedPopLayer::updateItem(int /*id*/)
{
    // The whole page is redrawn whichever id is passed, and the selection is kept.
    showPage(m_page);
}

void SeedPopLayer::addToJumpingQueue(int id)
{
    // Each id is queued once, so a single removal clears it: adding 7 twice and removing it once
    // leaves the queue empty and lets close work.
    if (std::find(m_jumpingQueue.begin(), m_jumpingQueue.end(), id) == m_jumpingQueue.end())
        m_jumpingQueue.push_back(id);
}

void SeedPopLayer::removeFromJumpingQueue(int id)
{
    auto found = std::find(m_jumpingQueue.begin(), m_jumpingQueue.end(), id);
    if (found != m_jumpingQueue.end())
        m_jumpingQueue.erase(found);
}
