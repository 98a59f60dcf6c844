/*
 * Lets the player page through the themes and change to another one. Entering works out how many
 * banners fit, opens the page that holds the current theme and adds the swipe layer; next and
 * previous then go through showPage, which slides a freshly filled page in. A tapped banner leads
 * to a popup, and a yes there runs onThemeChanged, which stores the theme, redraws the page and
 * leaves for the main scene after a short delay. m_pageMoving blocks paging and banner taps during
 * a slide, while m_leaving and m_leaveScheduled keep the screen from being left twice.
 */
#include "shop/ThemeLayer.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "app/GestureLayer.h"
#include "app/GoogleAnalyticsTracker.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "scene/SceneFlow.h"
#include "shop/ThemeCell.h"
#include "shop/ThemeConfirmLayer.h"
#include "shop/ThemeContentLayer.h"
#include "shop/ThemeRules.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Text.h>

#include <cstdio>

namespace {

constexpr int kThreePerPage = 3;
constexpr int kFourPerPage = 4;

// Has to come before createPage, because the loader needs these factories to make the page, its
// cells and the popup.
void registerReaders()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(ThemeContentLayer::kReaderName, []() -> engine::Node* { return ThemeContentLayer::create(); });
    loader.registerReader(ThemeCell::kReaderName, []() -> engine::Node* { return ThemeCell::create(); });
    loader.registerReader(ThemeConfirmLayer::kReaderName, []() -> engine::Node* { return ThemeConfirmLayer::create(); });
}

} // namespace

ThemeLayer* ThemeLayer::create()
{
    return engine::createObject<ThemeLayer>();
}

bool ThemeLayer::init()
{
    if (!engine::Layer::init())
        return false;
    m_themes = loadThemes();
    return true;
}

engine::VariantList ThemeLayer::loadThemes() const
{
    return tama::GameData::getInstance()->getThemes();
}

int ThemeLayer::getCurrentThemeId() const
{
    return tama::UserData::getInstance()->getThemeId();
}

engine::ui::Widget::ClickCallback ThemeLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "previous")
        return [this](engine::Ref* sender) { previous(sender); };
    if (callbackName == "next")
        return [this](engine::Ref* sender) { next(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return nullptr;
}

int ThemeLayer::lastPage() const
{
    return ThemeRules::getLastPage(static_cast<int>(m_themes.size()), m_perPage);
}

// Returns null during a slide, when neither the old nor the new page carries the name.
ThemeContentLayer* ThemeLayer::getCurrentPage() const
{
    return dynamic_cast<ThemeContentLayer*>(getChildByName(kPageName));
}

void ThemeLayer::onEnter()
{
    engine::Layer::onEnter();
    registerReaders();
    if (engine::Node* banner = getChildByName("BannerSprite")) {
        Display::adjustPosition(banner, true, 0);
        // The banner, the close button and the arrows are raised so that pages sliding across stay
        // beneath them. The popup at 2 and the gesture layer at 3 go above these in turn.
        banner->setLocalZOrder(1);
    }
    if (engine::Node* closeButton = getChildByName("CloseButton")) {
        Display::adjustPosition(closeButton, false, 0);
        closeButton->setLocalZOrder(1);
    }
    if (engine::Node* number = getChildByName("PageNumberText"))
        Display::adjustPosition(number, false, 0);
    for (const char* name : {"NextButton", "PreviousButton"}) {
        if (engine::Node* arrow = getChildByName(name))
            arrow->setLocalZOrder(1);
    }
    // The page size must be known before initPage, which turns the current theme's place in the
    // order into a page. With another size the same theme falls on another page.
    m_perPage = Display::isiOS3p5Inch() ? kThreePerPage : kFourPerPage;
    initPage();

    if (!getCurrentPage()) {
        if (ThemeContentLayer* page = createPage()) {
            page->setName(kPageName);
            addChild(page);
            page->setCellClickCallback([this](int index) { onBannerClick(index); });
            Display::adjustPosition(page, true, 120);
            fillPage(page, m_page);
        }
    }
    updatePageNumber();

    if (!getChildByName(GestureLayer::kName)) {
        GestureLayer* gestures = GestureLayer::create();
        gestures->setName(GestureLayer::kName);
        gestures->setSwipeCallback([this](int direction) {
            if (direction == GestureLayer::kSwipeLeft)
                next(nullptr);
            else if (direction == GestureLayer::kSwipeRight)
                previous(nullptr);
        });
        addChild(gestures, 3);
    }
}

void ThemeLayer::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    tama::GoogleAnalyticsTracker::sendScreen(getScreenName());
}

void ThemeLayer::initPage()
{
    m_page = ThemeRules::getPageOfOrder(tama::GameData::getInstance()->getThemeOrder(getCurrentThemeId()), m_perPage);
}

ThemeContentLayer* ThemeLayer::createPage()
{
    return engine::LayoutLoader::getInstance().createNode<ThemeContentLayer>(ThemeContentLayer::kLayoutName);
}

// Fills all four cells, also those without a theme, which get an empty record and are hidden. With
// three to a page and five themes, page 1 shows 3 and 4 and hides the rest. The test of k is
// needed as well: with eight themes the fourth cell would otherwise show theme 6, which belongs to
// page 2.
void ThemeLayer::fillPage(ThemeContentLayer* page, int pageIndex)
{
    if (!page)
        return;
    const int current = getCurrentThemeId();
    for (int k = 0; k < ThemeContentLayer::kCellCount; ++k) {
        const size_t index = static_cast<size_t>(pageIndex * m_perPage + k);
        const bool inPage = k < m_perPage && index < m_themes.size();
        page->showFrame(inPage ? m_themes[index].asMap() : engine::VariantMap(), k, current);
    }
}

void ThemeLayer::updatePageNumber()
{
    auto* text = dynamic_cast<engine::ui::Text*>(getChildByName("PageNumberText"));
    if (!text)
        return;
    char number[32];
    std::snprintf(number, sizeof number, "%d/%d", m_page + 1,
                  ThemeRules::getPageCount(static_cast<int>(m_themes.size()), m_perPage));
    text->setString(number);
}

void ThemeLayer::updateArrowButtons()
{
    if (engine::Node* arrow = getChildByName("NextButton"))
        arrow->setVisible(m_page < lastPage());
    if (engine::Node* arrow = getChildByName("PreviousButton"))
        arrow->setVisible(m_page != 0);
}

void ThemeLayer::next(engine::Ref*)
{
    // The last page counts from 0, so 0 means there is just one page and the button does nothing,
    // not even a sound.
    const int last = lastPage();
    if (last == 0)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showPage(ThemeRules::getNextPage(m_page, last));
}

void ThemeLayer::previous(engine::Ref*)
{
    const int last = lastPage();
    if (last == 0)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showPage(ThemeRules::getPreviousPage(m_page, last));
}

// Slides a new page in and the old one out. A call during a slide is ignored, and if the layout
// cannot be loaded the old page stays and m_page is unchanged.
void ThemeLayer::showPage(int page)
{
    if (m_pageMoving)
        return;
    ThemeContentLayer* fresh = createPage();
    if (!fresh)
        return;
    m_pageMoving = true;
    const engine::Director& director = engine::Director::getInstance();
    const float width = director.getVisibleSize().width;
    const float seconds = width / kPageSpeed;
    // The direction follows the page numbers, not the button: a lower page comes in from the left,
    // a higher one from the right.
    const bool lower = page < m_page;
    ThemeContentLayer* old = getCurrentPage();
    // Taken before the old page starts to move, so the new page ends exactly where the old one
    // stood.
    const engine::Vec2 target = old ? old->getPosition() : engine::Vec2();

    fresh->setPosition(engine::Vec2(director.getVisibleOrigin().x + (lower ? -width : width), target.y));
    addChild(fresh);
    Display::adjustPosition(fresh, true, 210);
    if (old) {
        old->setName("");
        old->runAction(engine::Sequence::create(
            engine::MoveBy::create(seconds, engine::Vec2(lower ? width : -width, 0.0f)), engine::RemoveSelf::create()));
    }
    fillPage(fresh, page);
    // The page gets its name and its click callback only on arrival, so its banners report nothing
    // while it is still sliding.
    fresh->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, target), engine::CallFunc::create([this, fresh]() {
        fresh->setName(kPageName);
        fresh->setCellClickCallback([this](int index) { onBannerClick(index); });
        m_pageMoving = false;
    })));
    // m_page changes at once, before the slide ends. Banner taps are worked out from it, which is
    // why onBannerClick waits for m_pageMoving to clear.
    m_page = page;
    updatePageNumber();
}

void ThemeLayer::onBannerClick(int index)
{
    if (m_pageMoving)
        return;
    // A click that belongs to a swipe is dropped here, so turning the page with a finger on a
    // banner does not open the popup as well.
    if (GestureLayer::consumeSwipedClick(this))
        return;
    // Cell number to list position: page 2 with three to a page and cell 1 gives 2 * 3 + 1 = 7.
    const size_t at = static_cast<size_t>(m_page * m_perPage + index);
    if (index < 0 || at >= m_themes.size())
        return;
    const engine::VariantMap& theme = m_themes[at].asMap();
    // The theme in use and locked themes get no popup.
    if (engine::lookup(theme, "id").asInt() == getCurrentThemeId() || !ThemeRules::isUnlocked(theme))
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    auto* confirm = engine::LayoutLoader::getInstance().createNode<ThemeConfirmLayer>(ThemeConfirmLayer::kLayoutName);
    if (!confirm)
        return;
    confirm->setName(kConfirmName);
    confirm->setData(theme);
    confirm->setCallback([this](int id) { onThemeChanged(id); });
    addChild(confirm, 2);
}

// The order matters: fillPage asks for the current theme id, so the new one must be stored first
// for the marker to move. The redrawn page can be seen during the delay before the scene changes.
void ThemeLayer::onThemeChanged(int id)
{
    changeTheme(id);
    fillPage(getCurrentPage(), m_page);
    changeScene();
}

void ThemeLayer::changeTheme(int id)
{
    tama::UserData::getInstance()->setThemeId(id);
}

void ThemeLayer::changeScene()
{
    leaveSoon();
}

void ThemeLayer::leaveSoon()
{
    if (m_leaving)
        return;
    // Set at once so that close is refused during the delay; m_leaving follows only when the scene
    // is really replaced.
    m_leaveScheduled = true;
    scheduleOnce(
        [this](float) {
            if (m_leaving)
                return;
            m_leaving = true;
            replaceWithVariantScene();
        },
        kLeaveDelaySeconds, "leave");
}

void ThemeLayer::replaceWithVariantScene()
{
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Main));
}

// Unlike a theme change, which goes to the main scene, closing returns to the house if the player
// came from there. It is refused once any leaving has begun or is scheduled, so only one scene
// replacement is started.
void ThemeLayer::close(engine::Ref*)
{
    if (m_leaving || m_leaveScheduled)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    m_leaving = true;
    engine::Scene* next = tama::GameData::getInstance()->getLastSceneID() == tama::SceneID::House
                              ? SceneFlow::makeScene(SceneFlow::Screen::House)
                              : SceneFlow::makeScene(SceneFlow::Screen::Main);
    SceneFlow::replaceWithFade(next);
}
