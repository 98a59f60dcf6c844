/*
 * Runs the menu popup: entries either replace the scene through goTo or hand an action code to the
 * owner through report, after which the menu removes itself. Help takes a third path, opening a
 * selection layer on top and passing its answer on as a code. m_done is shared by all of these and
 * by close; the first one to succeed sets it, and later touches are ignored. onEnter decides which
 * banners show and fills in the labels.
 */
#include "menu/MenuLayer.h"

#include "scene/SceneFlow.h"
#include "app/Audio.h"
#include "data/GameData.h"
#include "data/UserData.h"
#include "menu/HelpSelectionLayer.h"
#include "menu/MenuTexts.h"

#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/scene/TransitionFade.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeMenuLayer()
{
    return MenuLayer::create();
}

// The help book choice sits over the menu's own entries.
constexpr int kHelpSelectionZOrder = 10;

} // namespace

MenuLayer* MenuLayer::create()
{
    return engine::createObject<MenuLayer>();
}

void MenuLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("MenuLayerReader", &makeMenuLayer);
}

// Records without an "id" are skipped. With two cats caught 12 and 18 times the result is 30,
// which just reaches kReviewCatches.
int MenuLayer::getTotalCatches()
{
    tama::UserData* user = tama::UserData::getInstance();
    int total = 0;
    for (const engine::Variant& record : tama::GameData::getInstance()->getCats()) {
        const engine::VariantMap& cat = record.asMap();
        const auto id = cat.find("id");
        if (id != cat.end())
            total += user->getCatCropNumber(id->second.asInt());
    }
    return total;
}

bool MenuLayer::isReviewOffered()
{
    // The saved flag is tested first, so the sum over all cats is skipped once the reward has been
    // taken.
    return !tama::UserData::getInstance()->hasReviewDone() && getTotalCatches() >= kReviewCatches;
}

void MenuLayer::onEnter()
{
    tama::TouchLayer::onEnter();
    engine::Node* review = findChildRecursive("ReviewButton");
    engine::Node* houseAd = findChildRecursive("HouseAdButton");
    if (review)
        review->setVisible(isReviewOffered());
    if (houseAd) {
        // The review button's visibility must be settled before this block, which reads it to
        // place the advertisement. If the layout has no review button, the advertisement keeps its
        // own position.
        houseAd->setVisible(tama::UserData::getInstance()->getShowHouseAd());
        // Alone, the advertisement takes the first banner's place.
        if (review && !review->isVisible())
            houseAd->setPosition(review->getPosition());
    }
    setTexts();
}

void MenuLayer::setTexts()
{
    MenuTexts::setText(this, "TitleText", MenuTexts::getMenuTitle());
    MenuTexts::setText(this, "CatsText", MenuTexts::getCats());
    MenuTexts::setText(this, "FriendText", MenuTexts::getFriends());
    MenuTexts::setText(this, "AlbumsText", MenuTexts::getAlbums());
    MenuTexts::setText(this, "ShopText", MenuTexts::getShop());
    MenuTexts::setText(this, "ThemesText", MenuTexts::getThemes());
    MenuTexts::setText(this, "VarezorText", MenuTexts::getVarezor());
    MenuTexts::setText(this, "CameraText", MenuTexts::getCamera());
    MenuTexts::setText(this, "HelpText", MenuTexts::getHelp());
    MenuTexts::setText(this, "SettingsText", MenuTexts::getSettings());
    MenuTexts::setText(this, "ReviewText", MenuTexts::getReview());
    MenuTexts::setText(this, "HouseAdText", MenuTexts::getHouseApp());
}

// Looks up the entries that act on touch end. "review" and "goHouseApp" are absent because they
// are bound as click callbacks instead; a name found in neither place gets no handler.
MenuLayer::Handler MenuLayer::handlerFor(const std::string& callbackName)
{
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"showCats", &MenuLayer::showCats},       {"showFriends", &MenuLayer::showFriends},
        {"showAlbums", &MenuLayer::showAlbums},   {"goShop", &MenuLayer::goShop},
        {"showThemes", &MenuLayer::showThemes},   {"goVarezor", &MenuLayer::goVarezor},
        {"takePhoto", &MenuLayer::takePhoto},     {"showSettings", &MenuLayer::showSettings},
        {"showHelp", &MenuLayer::showHelp},       {"close", &MenuLayer::close},
    };
    for (const auto& [name, handler] : kHandlers)
        if (callbackName == name)
            return handler;
    return nullptr;
}

engine::ui::Widget::TouchCallback MenuLayer::onLocateTouchCallback(const std::string& callbackName)
{
    const Handler handler = handlerFor(callbackName);
    if (!handler)
        return {};
    // The callback receives every touch phase, but only Ended runs the handler, so pressing an
    // entry and then cancelling the touch does nothing.
    return [this, handler](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::Ended)
            (this->*handler)(sender);
    };
}

engine::ui::Widget::ClickCallback MenuLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "review")
        return [this](engine::Ref* sender) { review(sender); };
    if (callbackName == "goHouseApp")
        return [this](engine::Ref* sender) { goHouseApp(sender); };
    return {};
}

// Takes a scene that is already built. m_done is set only after the null check, so when a screen
// cannot be built the menu stays usable and the player can choose again.
void MenuLayer::goTo(engine::Scene* scene)
{
    if (m_done)
        return;
    if (!scene) {
        engine::log("MenuLayer: the chosen screen could not be built");
        return;
    }
    m_done = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    SceneFlow::replaceWithFade(scene);
}

void MenuLayer::report(int code)
{
    if (m_done)
        return;
    // Set before the callback runs, so that nothing the owner does in it can make a second entry
    // act.
    m_done = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // The local copy keeps the callable alive even if the owner sets another callback during the
    // call.
    const Callback callback = m_callback;
    // The owner adds its popup beside the menu; the menu goes at once.
    if (callback)
        callback(code);
    // Removal comes last because it may release the menu; no member may be used after it.
    removeFromParentAndCleanup(true);
}

void MenuLayer::showCats(engine::Ref*)
{
    // goTo checks m_done too, but by then its argument would have been built. Testing here avoids
    // making a scene that would be dropped; the other scene entries do the same.
    if (!m_done)
        goTo(SceneFlow::makeScene(SceneFlow::Screen::Cats));
}

void MenuLayer::showFriends(engine::Ref*)
{
    if (!m_done)
        goTo(SceneFlow::makeScene(SceneFlow::Screen::Friends));
}

void MenuLayer::showAlbums(engine::Ref*)
{
    if (!m_done)
        goTo(SceneFlow::makeScene(SceneFlow::Screen::Album));
}

void MenuLayer::goShop(engine::Ref*)
{
    if (!m_done)
        goTo(SceneFlow::makeScene(SceneFlow::Screen::Shop));
}

void MenuLayer::showThemes(engine::Ref*)
{
    if (!m_done)
        goTo(SceneFlow::makeScene(SceneFlow::Screen::HouseTheme));
}

void MenuLayer::goVarezor(engine::Ref*)
{
    if (!m_done)
        goTo(SceneFlow::makeScene(SceneFlow::Screen::Gacha));
}

void MenuLayer::takePhoto(engine::Ref*)
{
    report(kPhotoMode);
}

void MenuLayer::showSettings(engine::Ref*)
{
    report(kSettings);
}

void MenuLayer::review(engine::Ref*)
{
    report(kReview);
}

// Turns the advertisement off before reporting, so the next menu opened reads the cleared flag in
// onEnter. The m_done test comes first so that a late tap on a leaving menu does not clear it.
void MenuLayer::goHouseApp(engine::Ref*)
{
    if (m_done)
        return;
    tama::UserData::getInstance()->setShowHouseAd(false);
    report(kHouseApp);
}

void MenuLayer::showHelp(engine::Ref*)
{
    // The name set on the selection layer below serves as the guard against stacking a second one.
    // m_done stays false while the choice is open, so closing it without an answer leaves the menu
    // working.
    if (m_done || getChildByName(kHelpSelectionName))
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    HelpSelectionLayer::registerReader();
    auto* selection = engine::LayoutLoader::getInstance().createNode<HelpSelectionLayer>("help/HelpSelectionLayer.csb");
    if (!selection)
        return;
    selection->setName(kHelpSelectionName);
    // Does the work of report without its sound. The books are numbered from 0 and the action
    // codes from 1: kFieldHelp 0 becomes 1 and kHouseHelp 1 becomes 2, matching MenuLayer's
    // constants of the same names.
    selection->setCallback([this](int choice) {
        if (m_done)
            return;
        m_done = true;
        const Callback callback = m_callback;
        if (callback)
            callback(choice + 1);
        removeFromParentAndCleanup(true);
    });
    addChild(selection, kHelpSelectionZOrder);
}

// Leaves without calling the owner's callback, so the owner is not told that nothing was chosen.
void MenuLayer::close(engine::Ref*)
{
    if (m_done)
        return;
    m_done = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    removeFromParentAndCleanup(true);
}
