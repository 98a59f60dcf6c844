/*
 * Shows a list of records six at a time and turns its pages round. Init fills m_items, and
 * entering wires the cells, picks the starting m_page and draws it. After that, arrows and swipes
 * go through next and previous to showPage, which redraws each slot through the virtual showFrame,
 * so a subclass can page other content with the same code. The selected cat id in UserData carries
 * the choice out when a cell is opened and gives the starting page on entry; close resets it to 0.
 */
#include "album/AlbumLayer.h"

#include "album/AlbumCell.h"
#include "album/AlbumDetailScene.h"
#include "album/AlbumPaging.h"
#include "album/AlbumTexts.h"
#include "app/Audio.h"
#include "app/Display.h"
#include "app/GestureLayer.h"
#include "app/GoogleAnalyticsTracker.h"
#include "scene/SceneFlow.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>

#include <cstdio>

namespace {

engine::Node* makeAlbumLayer()
{
    return AlbumLayer::create();
}

} // namespace

AlbumLayer* AlbumLayer::create()
{
    return engine::createObject<AlbumLayer>();
}

void AlbumLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("AlbumLayerReader", &makeAlbumLayer);
}

bool AlbumLayer::init()
{
    if (!Layer::init())
        return false;
    m_items = tama::GameData::getInstance()->getCats();
    AlbumCell::registerReader();
    return true;
}

void AlbumLayer::onEnter()
{
    Layer::onEnter();
    if (engine::Node* banner = findChildRecursive(kBannerName))
        Display::adjustPosition(banner, true, 0.0f);
    if (auto* title = dynamic_cast<engine::ui::Text*>(findChildRecursive("AlbumTitleText")))
        title->setString(AlbumTexts::getAlbumTitle());
    prepareCells([this](engine::Node* cell) { showAlbum(cell); });
    // The starting page comes from the selected cat's place in the list. With 14 cats, order 13
    // gives page 13 / 6 = 2, which is also the last page, (14 - 1) / 6 = 2. A negative order gives
    // page 0, and clamping keeps an order past the end from opening a page without entries.
    const int order = tama::GameData::getInstance()->getCatOrder(tama::UserData::getInstance()->getSelectedAlbumCatId());
    m_page = AlbumPaging::clampPage(AlbumPaging::getPageOf(order), static_cast<int>(m_items.size()));
    showPage(m_page);
    updateArrowButtons();
}

void AlbumLayer::onEnterTransitionDidFinish()
{
    Layer::onEnterTransitionDidFinish();
    tama::GoogleAnalyticsTracker::sendScreen("ALBUM");
}

void AlbumLayer::prepareCells(const std::function<void(engine::Node*)>& onCell)
{
    if (engine::Node* button = findChildRecursive(kCloseButtonName))
        Display::adjustPosition(button, false, 0.0f);
    // Slots whose cell is not in the layout are skipped.
    for (int slot = 0; slot < AlbumPaging::kCellsPerPage; ++slot)
        if (AlbumCell* cell = getCell(slot))
            cell->setCallback(onCell);
    // Entering again finds the gesture layer by its name, so a second one is not stacked on the
    // first and a swipe turns one page.
    if (!getChildByName(GestureLayer::kName)) {
        GestureLayer* gestures = GestureLayer::create();
        gestures->setName(GestureLayer::kName);
        gestures->setSwipeCallback([this](int direction) {
            if (direction == GestureLayer::kSwipeLeft)
                next();
            else if (direction == GestureLayer::kSwipeRight)
                previous();
        });
        addChild(gestures, 1);
    }
}

// A swipe that ends on an arrow has already turned the page, so the arrows drop that click;
// otherwise the page would turn twice. Names not listed here get an empty callback.
engine::ui::Widget::ClickCallback AlbumLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "previous")
        return [this](engine::Ref*) {
            if (!consumeSwipe())
                previous();
        };
    if (callbackName == "next")
        return [this](engine::Ref*) {
            if (!consumeSwipe())
                next();
        };
    if (callbackName == "close")
        return [this](engine::Ref*) { close(); };
    return {};
}

// Slots count from 0 but node names from 1, so slot 0 is "Node1". The search stays under the
// background when there is one, and a node of another type gives nullptr.
AlbumCell* AlbumLayer::getCell(int slot) const
{
    char name[16];
    std::snprintf(name, sizeof(name), "Node%d", slot + 1);
    engine::Node* background = findChildRecursive(kBackgroundName);
    return dynamic_cast<AlbumCell*>(background ? background->findChildRecursive(name) : findChildRecursive(name));
}

bool AlbumLayer::consumeSwipe()
{
    return GestureLayer::consumeSwipedClick(this);
}

void AlbumLayer::previous()
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    m_page = AlbumPaging::getPreviousPage(m_page, static_cast<int>(m_items.size()));
    showPage(m_page);
}

void AlbumLayer::next()
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    m_page = AlbumPaging::getNextPage(m_page, static_cast<int>(m_items.size()));
    showPage(m_page);
}

// The page is taken as it is, without clamping, so callers must pass one between 0 and the last
// page.
void AlbumLayer::showPage(int page)
{
    m_page = page;
    for (int slot = 0; slot < AlbumPaging::kCellsPerPage; ++slot)
        showFrame(slot);
    setPageNumber();
}

void AlbumLayer::setPageNumber()
{
    if (auto* text = dynamic_cast<engine::ui::Text*>(findChildRecursive(kPageNumberName))) {
        char number[32];
        // Pages count from 0 inside and from 1 on screen: page 0 of 14 entries reads "1/3", and an
        // empty list reads "1/1".
        std::snprintf(number, sizeof(number), "%d/%d", m_page + 1, AlbumPaging::getPageCount(static_cast<int>(m_items.size())));
        text->setString(number);
    }
}

void AlbumLayer::showFrame(int slot)
{
    AlbumCell* cell = getCell(slot);
    if (!cell)
        return;
    const int index = AlbumPaging::getIndex(m_page, slot);
    // The last page may be partly filled. With 14 entries, page 2 has indexes 12 to 17: slots 0
    // and 1 show records, and slots 2 to 5 get an empty map, which replaces what the previous page
    // left there.
    if (index < static_cast<int>(m_items.size()))
        cell->showAlbum(m_items[static_cast<std::size_t>(index)].asMap());
    else
        cell->showAlbum(engine::VariantMap());
}

void AlbumLayer::updateArrowButtons()
{
    // Six entries make one page and hide both arrows; a seventh makes two and shows them.
    const bool paged = AlbumPaging::getPageCount(static_cast<int>(m_items.size())) > 1;
    for (const char* name : {kNextButtonName, kPreviousButtonName})
        if (engine::Node* button = findChildRecursive(name))
            button->setVisible(paged);
}

void AlbumLayer::showAlbum(engine::Node* node)
{
    if (consumeSwipe())
        return;
    auto* cell = dynamic_cast<AlbumCell*>(node);
    if (!cell || cell->getSlot() < 1)
        return;
    // The cell's own slot counts from 1, hence the check above and the - 1 here: slot 3 on page 1
    // is index 1 * 6 + 2 = 8.
    const int index = AlbumPaging::getIndex(m_page, cell->getSlot() - 1);
    if (index >= static_cast<int>(m_items.size()))
        return;
    const engine::VariantMap& record = m_items[static_cast<std::size_t>(index)].asMap();
    const auto id = record.find("id");
    const int catId = id == record.end() ? 0 : id->second.asInt();
    // A cat without photos ignores the tap, before any sound is played or the selection changes.
    if (tama::UserData::getInstance()->getPhotos(catId).empty())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Stored before the detail scene is made, so the choice is in place whenever that scene reads
    // it.
    tama::UserData::getInstance()->setSelectedAlbumCatId(catId);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::AlbumDetail));
}

void AlbumLayer::close()
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    tama::UserData::getInstance()->setSelectedAlbumCatId(0);
    const tama::SceneID target = SceneFlow::getReturnScene(tama::GameData::getInstance()->getLastSceneID());
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::screenOf(target)));
}
