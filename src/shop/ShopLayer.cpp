/*
 * Shows the shop's items page by page and lets the player select one and buy it. Entering sets up
 * the detail label, the header, a page and the swipe layer; from then on showPage builds a fresh
 * node of two rows for a page turn and puts it under "ContentNode". Taps come back from the rows
 * through onItemSelected, and a purchase comes back from the popup through onItemBought, which
 * refreshes the balances. The child name kCurrentName marks the page that is in place, and
 * m_animating holds back paging until a slide has ended. s_opener is static because the trip to
 * the gold purchases replaces the scene, and this layer with it.
 */
#include "shop/ShopLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/Display.h"
#include "app/GestureLayer.h"
#include "app/GoogleAnalyticsTracker.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "scene/HeaderLayer.h"
#include "scene/SceneFlow.h"
#include "shop/ItemCell.h"
#include "shop/PurchaseScene.h"
#include "shop/ShopCell.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopRules.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

#include <algorithm>
#include <cstdio>

namespace {


// Localization text ids of the two currencies; showItemDetail picks one by the record's
// "need_purchase".
constexpr int kSilverTextId = 0;
constexpr int kGoldTextId = 1;
const engine::Color4B kBlack(0, 0, 0, 255);

void replaceScene(engine::Scene* scene)
{
    SceneFlow::replaceWithFade(scene);
}

// Must run before the first createNode call in onEnter: the loader gets its ShopCell, ItemCell,
// popup and header objects from these factories.
void registerReaders()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(ShopCell::kReaderName, []() -> engine::Node* { return ShopCell::create(); });
    loader.registerReader(ItemCell::kReaderName, []() -> engine::Node* { return ItemCell::create(); });
    loader.registerReader(ShopConfirmLayer::kReaderName, []() -> engine::Node* { return ShopConfirmLayer::create(); });
    HeaderLayer::registerReader();
}

} // namespace

tama::SceneID ShopLayer::s_opener = tama::SceneID::Main;

ShopLayer* ShopLayer::create()
{
    return engine::createObject<ShopLayer>();
}

bool ShopLayer::init()
{
    if (!engine::Layer::init())
        return false;
    // Read once here. The indices the cells report, and m_selectedIndex, are positions in this
    // list, so its order must not change while the layer lives.
    m_items = tama::GameData::getInstance()->getItems();
    m_selectedIndex = -1;
    return true;
}

engine::ui::Widget::ClickCallback ShopLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "next")
        return [this](engine::Ref* sender) { next(sender); };
    if (callbackName == "previous")
        return [this](engine::Ref* sender) { previous(sender); };
    if (callbackName == "onVideoAdClick")
        return [this](engine::Ref* sender) { onVideoAdClick(sender); };
    return nullptr;
}

engine::ui::Widget::TouchCallback ShopLayer::onLocateTouchCallback(const std::string& callbackName)
{
    // "close" is bound as a touch callback, so it sees every phase of the touch; only Ended leaves
    // the shop, and a touch that slides off the button does not.
    if (callbackName == "close") {
        return [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::Ended)
                close(sender);
        };
    }
    return nullptr;
}

HeaderLayer* ShopLayer::getHeader() const
{
    return dynamic_cast<HeaderLayer*>(getChildByName(kHeaderName));
}

void ShopLayer::onEnter()
{
    engine::Layer::onEnter();
    registerReaders();
    engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();

    engine::Node* detailNode = getChildByName("DetailNode");
    // The layout's text is replaced once. m_detailLabel being set marks that as done, so entering
    // the same layer again keeps the label.
    if (detailNode && !m_detailLabel) {
        if (auto* text = dynamic_cast<engine::ui::Text*>(detailNode->getChildByName("DetailTextLabel")))
            m_detailLabel = CSUtils::replaceLabel(text, kBlack, kDetailLineHeight, CSUtils::kReplacedLabelExtraWidth);
    }
    if (engine::Node* banner = getChildByName("BannerSprite"))
        Display::adjustPosition(banner, true, 0);
    if (detailNode)
        Display::adjustPosition(detailNode, false, 80);

    // The header is looked up by name first, so a second entry reuses it and does not add a second
    // touch listener to its gold button.
    if (!getHeader()) {
        if (auto* header = engine::LayoutLoader::getInstance().createNode<HeaderLayer>("main/HeaderLayer.csb")) {
            header->setName(kHeaderName);
            header->setPosition(engine::Vec2(origin.x, origin.y - 110.0f));
            addChild(header, 1);
            Display::adjustPosition(header, true, 170);
            if (auto* charge = dynamic_cast<engine::ui::Widget*>(header->findChildRecursive("GoldChargeButton"))) {
                charge->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                    if (type == engine::ui::Widget::TouchEventType::Ended)
                        chargeGold();
                });
            }
        }
    }
    // The balances are reloaded on each entry, also for a header that was already there, since
    // they may have changed meanwhile.
    if (HeaderLayer* header = getHeader()) {
        header->reloadData(true);
        header->updateSilver();
        header->updateGold();
    }

    // When food is needed the shop opens on its first page, whatever page a former entry left in
    // m_page. onExit clears the flag, so it counts for one visit.
    if (tama::UserData::getInstance()->getNeedFood())
        m_page = 0;
    showPage(m_page, false, true);
    updateVideoAdButton();

    // A swipe to the left pulls in the following page, one to the right the page before. Both
    // handlers ignore their sender, so null is enough.
    if (!getChildByName(GestureLayer::kName)) {
        GestureLayer* gestures = GestureLayer::create();
        gestures->setName(GestureLayer::kName);
        gestures->setSwipeCallback([this](int direction) {
            if (direction == GestureLayer::kSwipeLeft)
                next(nullptr);
            else if (direction == GestureLayer::kSwipeRight)
                previous(nullptr);
        });
        addChild(gestures);
    }
}

void ShopLayer::onExit()
{
    tama::UserData::getInstance()->setNeedFood(false);
    engine::Layer::onExit();
}

int ShopLayer::getPageCount() const
{
    return ShopRules::getPageCount(static_cast<int>(m_items.size()));
}

// m_page counts from 0 and the text from 1: on the first page of 20 items it reads "1/3". With no
// items the page count is still 1, which gives "1/1".
void ShopLayer::updatePageNumber()
{
    auto* text = dynamic_cast<engine::ui::Text*>(findChildRecursive("PageNumberText"));
    if (!text)
        return;
    char number[32];
    std::snprintf(number, sizeof number, "%d/%d", m_page + 1, getPageCount());
    text->setString(number);
}

// Cuts one row out of the flat list. Page 1, row 1 starts at 1 * 8 + 1 * 4 = 12; of 14 items it
// returns 12 and 13. A row that starts past the end comes back empty, and showPage hides the lower
// row on that.
engine::VariantList ShopLayer::pageItems(int page, int row) const
{
    engine::VariantList items;
    const size_t first = static_cast<size_t>(page * ShopRules::kItemsPerPage + row * ShopRules::kItemsPerRow);
    for (size_t i = first; i < first + ShopRules::kItemsPerRow && i < m_items.size(); ++i)
        items.push_back(m_items[i]);
    return items;
}

// Builds an empty page: two rows named "Cell1" and "Cell2", the names getCell and showPage look
// for. It takes the page from m_page, so showPage has to set that first. A row whose layout fails
// to load is left out, and the callers check for it.
engine::Node* ShopLayer::createCellNode()
{
    engine::Node* node = engine::Node::create();
    const engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const float height = director.getVisibleSize().height;
    for (int row = 0; row < 2; ++row) {
        auto* cell = engine::LayoutLoader::getInstance().createNode<ShopCell>(ShopCell::kLayoutName);
        if (!cell)
            continue;
        const int j = row + 1;
        cell->setName(row == 0 ? "Cell1" : "Cell2");
        cell->setPageIndex(m_page);
        cell->setRowIndex(row);
        cell->setItemSelectedCallback([this](int r, int index) { onItemSelected(r, index); });
        // Rows are stacked from the top down. With a visible height of 1136 and a cell height of
        // 300, the first row sits at 1136 - 320 - 200 = 616 and the second at 296. The 3.5 inch
        // screen overlaps the cells by 38 to fit both.
        const float cellHeight = cell->getContentSize().height;
        const float y = Display::isiOS3p5Inch() ? height - j * (cellHeight - 38.0f) - 215.0f
                                                : height - j * (cellHeight + 20.0f) - 200.0f;
        cell->setPosition(engine::Vec2(origin.x, y));
        node->addChild(cell);
    }
    Display::adjustPosition(node, false, 0);
    return node;
}

// Finds a row of the page in place. While a slide runs no page carries kCurrentName, so this
// returns null and callers must expect that.
ShopCell* ShopLayer::getCell(int row) const
{
    engine::Node* content = getChildByName("ContentNode");
    engine::Node* current = content ? content->getChildByName(kCurrentName) : nullptr;
    return current ? dynamic_cast<ShopCell*>(current->getChildByName(row == 0 ? "Cell1" : "Cell2")) : nullptr;
}

// Makes page the current one. Without animation the old node is swapped for the new one at once;
// with it both slide side by side, and the new node gets its name and the page number is updated
// when it arrives. page is taken as it is, so callers pass one already within range.
void ShopLayer::showPage(int page, bool animated, bool forward)
{
    engine::Node* content = getChildByName("ContentNode");
    if (!content)
        return;
    m_page = page;
    engine::Node* node = createCellNode();
    const engine::VariantList upper = pageItems(page, 0);
    const engine::VariantList lower = pageItems(page, 1);
    if (auto* cell = dynamic_cast<ShopCell*>(node->getChildByName("Cell1")))
        cell->showItems(upper);
    if (auto* cell = dynamic_cast<ShopCell*>(node->getChildByName("Cell2"))) {
        cell->showItems(lower);
        cell->setVisible(!lower.empty());
    }
    engine::Node* old = content->getChildByName(kCurrentName);
    if (!animated) {
        if (old)
            old->removeFromParent();
        node->setName(kCurrentName);
        content->addChild(node);
        updatePageNumber();
        return;
    }
    m_animating = true;
    const float width = engine::Director::getInstance().getVisibleSize().width;
    // The speed is fixed, so the time grows with the screen: a width of 640 at 2000 a second takes
    // 0.32 seconds.
    const float seconds = width / kPageSpeed;
    const float away = forward ? -width : width;
    if (old) {
        // The old page gives up its name before it moves, so lookups by kCurrentName cannot find a
        // page that is about to remove itself.
        old->setName("");
        old->runAction(engine::Sequence::create(engine::MoveBy::create(seconds, engine::Vec2(away, 0.0f)),
                                                engine::RemoveSelf::create()));
    }
    // The new page starts one screen width away, on the side opposite to the movement. Going
    // forward with a width of 640, away is -640, so it starts 640 to the right of its place and
    // both pages move left.
    const engine::Vec2 place = node->getPosition();
    node->setPosition(place - engine::Vec2(away, 0.0f));
    content->addChild(node);
    // MoveTo ends exactly on the saved place. Only then is the page named and paging allowed
    // again; if m_animating stayed set, next and previous would do nothing from then on.
    node->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, place), engine::CallFunc::create([this, node]() {
        node->setName(kCurrentName);
        updatePageNumber();
        m_animating = false;
    })));
}

// A press during a slide is dropped without a sound. The selection is cleared first because the
// selected item is not carried over to the new page. With a single page the wrap-around leads back
// to the same page, which still slides in.
void ShopLayer::next(engine::Ref*)
{
    if (m_animating)
        return;
    resetSelection();
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showPage(ShopRules::getNextPage(m_page, getPageCount()), true, true);
}

void ShopLayer::previous(engine::Ref*)
{
    if (m_animating)
        return;
    resetSelection();
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showPage(ShopRules::getPreviousPage(m_page, getPageCount()), true, false);
}

// index is the position in the whole list, not in the row. The first tap on an item stores it and
// shows its detail; a tap on the item already stored goes on to the popup. Tapping item 5, then 6,
// then 6 again therefore opens the popup for 6.
void ShopLayer::onItemSelected(int row, int index)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return;
    const engine::VariantMap& item = m_items[static_cast<size_t>(index)].asMap();
    if (index != m_selectedIndex) {
        m_selectedIndex = index;
        m_selectedRow = row;
        showItemDetail(item);
        updateSelectedItem();
        return;
    }
    // Owned furniture stays selectable but gets no popup, and a popup that is already open is not
    // stacked with a second one.
    if (ShopRules::isOwnedOneOff(item) || getChildByName(kConfirmName))
        return;
    auto* confirm = engine::LayoutLoader::getInstance().createNode<ShopConfirmLayer>(ShopConfirmLayer::kLayoutName);
    if (!confirm)
        return;
    confirm->setName(kConfirmName);
    confirm->setItem(item, [this](int id) { onItemBought(id); });
    addChild(confirm, 2);
}

// Only the row that was not tapped is cleared here. m_selectedRow must already hold the new row,
// or the wrong one would lose its selection.
void ShopLayer::updateSelectedItem()
{
    if (ShopCell* other = getCell(m_selectedRow == 0 ? 1 : 0))
        other->setItemsUnselected(-1);
}

void ShopLayer::showItemDetail(const engine::VariantMap& item)
{
    engine::Node* detailNode = getChildByName("DetailNode");
    if (!detailNode)
        return;
    if (auto* title = dynamic_cast<engine::ui::Text*>(detailNode->getChildByName("TextLabel")))
        title->setString(Localization::getShopItemTitle(engine::lookup(item, "name").asString()));
    if (!m_detailLabel)
        return;
    const std::string detail = engine::lookup(item, "detail").asString();
    const bool gold = engine::lookup(item, "need_purchase").asBool();
    // The detail text is filled in with the currency name and the price, so the same text serves
    // silver and gold items.
    m_detailLabel->setString(Localization::getShopItemDetail(detail, Localization::getText(gold ? kGoldTextId : kSilverTextId),
                                                             engine::lookup(item, "price").asInt()));
    // The style is chosen by the record's own "detail" string, not by the finished text on the
    // label. Position and line height change with the font size, so all three are set together.
    const ShopRules::DetailStyle style = ShopRules::getDetailStyle(detail);
    m_detailLabel->setFontSize(style.fontSize);
    m_detailLabel->setLineHeight(style.lineHeight);
    m_detailLabel->setPosition(style.position);
}

// Back to nothing selected, so the next tap on any item counts as a first tap. m_selectedRow keeps
// its value, which means nothing while the index is -1.
void ShopLayer::resetSelection()
{
    m_selectedIndex = -1;
    engine::Node* detailNode = getChildByName("DetailNode");
    if (!detailNode)
        return;
    if (auto* title = dynamic_cast<engine::ui::Text*>(detailNode->getChildByName("TextLabel")))
        title->setString("");
    if (m_detailLabel)
        m_detailLabel->setString("");
}

// The refresh waits kRefreshDelaySeconds and then reads the item and the count the player owns
// afresh, so it shows the state after the purchase.
void ShopLayer::onItemBought(int id)
{
    scheduleOnce(
        [this, id](float) {
            const engine::VariantMap item = tama::GameData::getInstance()->getItemData(id);
            if (engine::lookup(item, "type").asInt() == ShopRules::kOneOffType &&
                tama::UserData::getInstance()->getItemNumber(id) > 0) {
                tama::GoogleAnalyticsTracker::sendScreen("SHOP_HOUSE_1_SOLD");
                if (ShopCell* cell = getCell(m_selectedRow)) {
                    // Node ids start at 1, so 0 or less means there is no cell node to mark as
                    // purchased.
                    if (const int node = cell->getCurNodeId(); node > 0)
                        cell->setPurchased(node);
                }
            }
            if (HeaderLayer* header = getHeader()) {
                header->reloadData(true);
                header->updateSilver();
                header->updateGold();
            }
        },
        kRefreshDelaySeconds, "bought");
}

void ShopLayer::updateVideoAdButton()
{
    if (engine::Node* button = getChildByName("AdButton"))
        button->setVisible(false);
}

void ShopLayer::onVideoAdClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
}

void ShopLayer::close(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    const tama::SceneID last = tama::GameData::getInstance()->getLastSceneID();
    // Back from the gold purchases, the shop still returns to where the player opened it.
    const tama::SceneID opener = last == tama::SceneID::Shop ? s_opener : last;
    // Anything but the house leads to the main scene, so an opener of any other kind is not
    // returned to.
    replaceScene(opener == tama::SceneID::House ? SceneFlow::makeScene(SceneFlow::Screen::House) : SceneFlow::makeScene(SceneFlow::Screen::Main));
}

void ShopLayer::chargeGold()
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    tama::GameData* gameData = tama::GameData::getInstance();
    // s_opener is only taken from a scene that is not the shop. Opened from the house: it becomes
    // House, and the last scene becomes Shop. On a second trip the last scene is already Shop, and
    // storing that would lose the house.
    if (gameData->getLastSceneID() != tama::SceneID::Shop)
        s_opener = gameData->getLastSceneID();
    gameData->setLastSceneID(tama::SceneID::Shop);
    replaceScene(SceneFlow::makeScene(SceneFlow::Screen::Purchase));
}
