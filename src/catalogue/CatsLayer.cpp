/*
 * Runs a list of records, loaded once in init, as pages of four cards. onEnter dresses the layout,
 * gives the cards their callback and shows the page of the remembered record; after that, arrows
 * and swipes go through next and previous to showPage, which stores the page and refills the
 * cards. A tap goes the other way: the card's position and the current page lead back to the
 * record, whose id is left in UserData for the detail scene to pick up. Subclasses change the
 * content through loadEntries, getInitialPage and getListHint.
 */
#include "catalogue/CatsLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/Display.h"
#include "app/GestureLayer.h"
#include "scene/SceneFlow.h"
#include "catalogue/CatDetailScene.h"
#include "catalogue/CatEcologyLayer.h"
#include "catalogue/CatalogueLabel.h"
#include "catalogue/EcologyRules.h"
#include "catalogue/EcologyTexts.h"
#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/text/Label.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Text.h>

#include <cstdio>
#include <cstdlib>

namespace {

engine::Node* makeLayer()
{
    return CatsLayer::create();
}

} // namespace

CatsLayer* CatsLayer::create()
{
    return engine::createObject<CatsLayer>();
}

void CatsLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(kReaderName, &makeLayer);
}

bool CatsLayer::init()
{
    if (!engine::Layer::init())
        return false;
    // This virtual call belongs in init: made from the constructor, it would not reach a
    // subclass's override.
    loadEntries();
    return true;
}

// Records and card reader are set together, so a subclass that lists other records can register
// the reader of its own cards in the same override.
void CatsLayer::loadEntries()
{
    m_entries = tama::GameData::getInstance()->getCats();
    CatEcologyLayer::registerReader();
}

int CatsLayer::getInitialPage() const
{
    tama::GameData* gameData = tama::GameData::getInstance();
    // The order counts from 0, so the cat at order 9 opens page 2, the third page.
    return EcologyRules::getPageOfOrder(gameData->getCatOrder(tama::UserData::getInstance()->getSelectedEcologyCatId()));
}

// The lambdas call virtual methods, so a subclass can change what a button does without touching
// this table. An unknown name gets an empty callback.
engine::ui::Widget::ClickCallback CatsLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "showDetail")
        return [this](engine::Ref* sender) { showDetail(sender); };
    if (callbackName == "previous")
        return [this](engine::Ref* sender) { previous(sender); };
    if (callbackName == "next")
        return [this](engine::Ref* sender) { next(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void CatsLayer::onEnter()
{
    engine::Layer::onEnter();
    if (engine::Node* banner = getChildByName("BannerSprite"))
        Display::adjustPosition(banner, false, 0.0f);
    if (engine::Node* close = getChildByName("CloseButton"))
        Display::adjustPosition(close, true, 0.0f);
    // When the layer is entered again, replace returns the label made the first time and only the
    // text is set anew.
    if (engine::Label* hint = CatalogueLabel::replace(getChildByName("PopBGSprite"), "DetailText", -1.5f,
                                                      CSUtils::kReplacedLabelExtraWidth))
        hint->setString(getListHint());
    for (int position = 1; position <= kCardCount; ++position)
        if (auto* card = dynamic_cast<CatEcologyLayer*>(findCard(position)))
            card->setCallback([this](engine::Node* node) { showDetail(node); });
    showPage(getInitialPage());
    // The name marks the gesture layer as already added; without this check, entering again would
    // stack a second one and a swipe could turn two pages.
    if (!getChildByName(GestureLayer::kName)) {
        GestureLayer* gestures = GestureLayer::create();
        gestures->setName(GestureLayer::kName);
        gestures->setSwipeCallback([this](int direction) {
            if (direction == GestureLayer::kSwipeLeft)
                next(nullptr);
            else if (direction == GestureLayer::kSwipeRight)
                previous(nullptr);
        });
        addChild(gestures, 100);
    }
}

std::string CatsLayer::getListHint() const
{
    return EcologyTexts::getCatListHint();
}

int CatsLayer::getPageCount() const
{
    return EcologyRules::getPageCount(static_cast<int>(m_entries.size()));
}

engine::Node* CatsLayer::findCard(int position) const
{
    engine::Node* pop = getChildByName("PopBGSprite");
    return pop ? pop->getChildByName("Node" + std::to_string(position)) : nullptr;
}

void CatsLayer::showPage(int page)
{
    // The page is stored first, because showFrame and the page number below both read m_page. The
    // value is not range-checked here, so callers pass one from 0 to getPageCount() - 1.
    m_page = page;
    for (int index = 0; index < kCardCount; ++index)
        showFrame(index);
    engine::Node* pop = getChildByName("PopBGSprite");
    if (auto* number = dynamic_cast<engine::ui::Text*>(pop ? pop->getChildByName("PageNumberText") : nullptr)) {
        char text[32];
        // Pages count from 0 inside and from 1 on screen: with 10 entries the last page, 2, reads
        // "3/3". Two ints and the slash need at most 24 bytes with the terminator.
        std::snprintf(text, sizeof text, "%d/%d", m_page + 1, getPageCount());
        number->setString(text);
    }
}

void CatsLayer::showFrame(int index)
{
    auto* card = dynamic_cast<CatEcologyLayer*>(findCard(index + 1));
    if (!card)
        return;
    // With 10 entries, page 2 maps indexes 0 and 1 to entries 8 and 9; indexes 2 and 3 fall past
    // the end and get the empty map, which hides their cards.
    const std::size_t entry = static_cast<std::size_t>(m_page * kCardCount + index);
    card->showInfo(entry < m_entries.size() ? m_entries[entry].asMap() : engine::VariantMap());
}

engine::VariantMap CatsLayer::getEntryForCard(engine::Node* card) const
{
    if (!card)
        return {};
    // The position is text in the card's user data. Text that is not a number gives 0 from atoi
    // and is turned away by the range check, as is any position above 4.
    const int position = std::atoi(card->getUserData().c_str());
    if (position < 1 || position > kCardCount)
        return {};
    const int index = EcologyRules::getEntryIndex(m_page, position);
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return {};
    return m_entries[static_cast<std::size_t>(index)].asMap();
}

void CatsLayer::showDetail(engine::Ref* sender)
{
    // A click that belongs to a swipe stops here, so that turning the page does not also open the
    // card under the finger.
    if (GestureLayer::consumeSwipedClick(this))
        return;
    const engine::VariantMap entry = getEntryForCard(dynamic_cast<engine::Node*>(sender));
    auto id = entry.find("id");
    if (id == entry.end())
        return;
    tama::UserData* userData = tama::UserData::getInstance();
    // The card of a cat not yet caught stays silent: no sound, no change of the remembered id.
    if (userData->getCatCropNumber(id->second.asInt()) <= 0)
        return;
    // The id has to be stored before the scene changes, since the detail layer takes no argument
    // and reads it from UserData on entering.
    userData->setSelectedEcologyCatId(id->second.asInt());
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::CatDetail));
}

void CatsLayer::next(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The page wraps: of three pages, 2 is followed by 0, and previous leads from 0 to 2. Swipes
    // come through here too and so play the same sound.
    showPage(EcologyRules::getNextPage(m_page, getPageCount()));
}

void CatsLayer::previous(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showPage(EcologyRules::getPreviousPage(m_page, getPageCount()));
}

void CatsLayer::leaveToLastScene()
{
    const tama::SceneID target = SceneFlow::getReturnScene(tama::GameData::getInstance()->getLastSceneID());
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::screenOf(target)));
}

void CatsLayer::close(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Leaving the book forgets the cat, whereas coming back from a detail page keeps the id and so
    // reopens the list at that cat's page.
    tama::UserData::getInstance()->setSelectedEcologyCatId(0);
    leaveToLastScene();
}
