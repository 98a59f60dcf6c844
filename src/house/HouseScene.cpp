/*
 * Runs the house screen around a scrolling tank: it picks the tank's layout from the player's
 * theme, announces new cats, lets the player drag food to a cat and takes photos. The small photo
 * goes through a photo mode, where a touch picks a cat, and draws the running scene; the large one
 * draws the whole tank. Both then go to waitingPhoto, and afterCaptured brings the hidden parts
 * back. Scroll events set a flag that update clears after enough quiet frames, and photos are
 * refused until then. The tank is built once and may be missing, so its users check for null.
 */
#include "house/HouseScene.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "app/GoogleAnalyticsTracker.h"
#include "scene/SceneFlow.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "house/HouseCatSprite.h"
#include "house/HouseLayer.h"
#include "house/NoticeNewCatLayer.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Clock.h>
#include <engine/core/Log.h>
#include <engine/events/Touch.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/ui/ScrollView.h>

#include <cstdlib>

namespace {

constexpr const char* kFallbackHouseLayout = "house/HouseLayer0.csb";

} // namespace

engine::Scene* HouseScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(kReaderName, &HouseScene::createForReader);
    engine::Node* root = loader.createNode(kLayoutName);
    if (!root) {
        engine::log("house: %s did not load; the house is an empty scene", kLayoutName);
        root = HouseScene::create();
    }
    scene->addChild(root);
    return scene;
}

HouseScene* HouseScene::create()
{
    return engine::createObject<HouseScene>();
}

engine::Node* HouseScene::createForReader()
{
    return create();
}

std::string HouseScene::houseLayoutNameFor(const engine::VariantMap& themeRecord)
{
    const std::string file = engine::lookup(themeRecord, "filename").asString();
    // The first two characters are not checked, but there must be digits and nothing else after
    // them. "ab07" gives "house/HouseLayer7.csb", as the number conversion drops the leading zero;
    // "ab" and "ab7x" give an empty name, which makes onEnter use the fallback tank.
    if (file.size() < 3 || file.find_first_not_of("0123456789", 2) != std::string::npos)
        return "";
    return "house/HouseLayer" + std::to_string(std::atoi(file.c_str() + 2)) + ".csb";
}

engine::Node* HouseScene::headerChild(const std::string& name) const
{
    engine::Node* header = getChildByName("HeaderNode");
    return header ? header->getChildByName(name) : nullptr;
}

engine::ui::ScrollView* HouseScene::getScrollView() const
{
    return dynamic_cast<engine::ui::ScrollView*>(getChildByName("ScrollView"));
}

void HouseScene::onEnter()
{
    MenuBaseLayer::onEnter();
    if (engine::Node* header = getChildByName("HeaderNode"))
        Display::adjustPosition(header, true, 0.0f);
    if (engine::Node* footer = getChildByName("FooterNode"))
        Display::adjustPosition(footer, false, 0.0f);
    // Both photo buttons start hidden, and the large one takes the small one's place. This runs on
    // each entry, as it stands before the check that lets the tank be built only once.
    engine::Node* large = headerChild("LargeButton");
    engine::Node* small = headerChild("SmallButton");
    if (large)
        large->setVisible(false);
    if (small) {
        small->setVisible(false);
        if (large)
            large->setPosition(small->getPosition());
    }

    if (m_houseLayer)
        return;
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(HouseLayer::kReaderName, &HouseLayer::createForReader);
    const engine::VariantMap theme =
        tama::GameData::getInstance()->getThemeData(tama::UserData::getInstance()->getHouseThemeId());
    std::string layoutName = houseLayoutNameFor(theme);
    HouseLayer* houseLayer = layoutName.empty() ? nullptr : loader.createNode<HouseLayer>(layoutName);
    // Reached both when the theme gives no usable name and when the named layout does not load.
    if (!houseLayer) {
        engine::log("house: no tank for house theme %d (\"%s\"); the first tank stands in",
                    tama::UserData::getInstance()->getHouseThemeId(), layoutName.c_str());
        houseLayer = loader.createNode<HouseLayer>(kFallbackHouseLayout);
    }
    engine::ui::ScrollView* scrollView = getScrollView();
    if (!houseLayer || !scrollView) {
        engine::log("house: the tank or \"ScrollView\" is missing; the house shows no cats");
        return;
    }
    houseLayer->setName(kHouseLayerName);
    m_houseLayer = houseLayer;
    scrollView->setScrollBarEnabled(false);
    scrollView->addChild(houseLayer);
    scrollView->addEventListener([this](engine::Ref*, engine::ui::ScrollView::EventType) { onScrolling(); });
    // The tank's height depends on its cats, so onEnterTransitionDidFinish sets this size again
    // once they are loaded.
    scrollView->setInnerContainerSize(houseLayer->getContentSize());
    scheduleUpdate();
}

void HouseScene::onEnterTransitionDidFinish()
{
    MenuBaseLayer::onEnterTransitionDidFinish();
    // The tank has loaded its cats by now and knows its height.
    if (engine::ui::ScrollView* scrollView = getScrollView(); scrollView && m_houseLayer)
        scrollView->setInnerContainerSize(m_houseLayer->getContentSize());
    tama::GameData::getInstance()->setLastSceneID(tama::SceneID::House);
    tama::GoogleAnalyticsTracker::sendScreen("HOUSE");
    if (!tama::UserData::getInstance()->hasHouseTutorialDone())
        showHouseHelp();
    else
        showNewcomers();
}

void HouseScene::onExit()
{
    unscheduleUpdate();
    MenuBaseLayer::onExit();
}

void HouseScene::update(float dt)
{
    MenuBaseLayer::update(dt);
    if (!m_scrolling)
        return;
    // Each scroll event puts the count back to 0, so the flag falls only after an unbroken run of
    // quiet frames. If the limit were 5, the fifth update after the last event would clear it.
    if (++m_framesSinceScrolling >= kScrollSettleFrames)
        m_scrolling = false;
}

void HouseScene::onScrolling()
{
    m_scrolling = true;
    m_framesSinceScrolling = 0;
}

engine::ui::Widget::ClickCallback HouseScene::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "showMenu")
        return [this](engine::Ref*) {
            tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
            showMenu();
        };
    if (callbackName == "showFields")
        return [this](engine::Ref* sender) { showFields(sender); };
    if (callbackName == "takePhotoS")
        return [this](engine::Ref* sender) { takePhotoS(sender); };
    if (callbackName == "takePhotoL")
        return [this](engine::Ref* sender) { takePhotoL(sender); };
    return {};
}

engine::ui::Widget::TouchCallback HouseScene::onLocateTouchCallback(const std::string& callbackName)
{
    if (callbackName == "onFoodTouch")
        return [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onFoodTouch(sender, type); };
    return {};
}

void HouseScene::showMenu()
{
    MenuBaseLayer::showMenu();
}

void HouseScene::showFields(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Main));
}

void HouseScene::showNewcomers()
{
    tama::UserData* userData = tama::UserData::getInstance();
    // The list is read afresh on each call, and each announced cat is taken off it. With cats 7
    // and 12 waiting, the first call shows 7, the notice's callback shows 12, and the call after
    // that finds the list empty and ends the chain.
    m_newcomerIds = userData->getNewcomers();
    if (m_newcomerIds.empty())
        return;
    const int catId = m_newcomerIds.front();
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    if (record.empty()) {
        // An id without a record cannot be announced. It has to leave the list, or the retry would
        // meet it again without end. The retry runs as an action, so several such ids in a row do
        // not nest calls.
        userData->removeNewcomer(catId);
        runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                           engine::CallFunc::create([this]() { showNewcomers(); })));
        return;
    }
    auto* notice = dynamic_cast<NoticeNewCatLayer*>(getChildByName(kNewcomerPopName));
    if (!notice) {
        engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
        loader.registerReader(NoticeNewCatLayer::kReaderName, &NoticeNewCatLayer::createForReader);
        notice = loader.createNode<NoticeNewCatLayer>(NoticeNewCatLayer::kLayoutName);
        if (!notice)
            return;
        notice->setCallback([this]() { showNewcomers(); });
        notice->setName(kNewcomerPopName);
        addChild(notice, tama::TamaLayer::kPopupZOrder);
    }
    notice->showCat(record, Localization::getNewHouseCat(engine::lookup(record, "name").asString()));
    notice->setVisible(true);
    // Done only after the notice is up: when its layout fails to load, the return above leaves the
    // cat on the list for a later attempt.
    userData->removeNewcomer(catId);
}

void HouseScene::setLargePhotoButtonVisible(bool visible)
{
    if (engine::Node* button = headerChild("LargeButton"))
        button->setVisible(visible);
}

void HouseScene::setCameraButtonVisible(bool visible)
{
    if (engine::Node* button = headerChild("CameraButton"))
        button->setVisible(visible);
}

void HouseScene::setPhotoMode(bool photoMode)
{
    // The footer, camera button and scale give way to the large photo button and the markers.
    // Scrolling by touch is turned off as well, so the tank stays still while the player picks a
    // cat and frames it.
    m_photoMode = photoMode;
    if (engine::Node* footer = getChildByName("FooterNode"))
        footer->setVisible(!photoMode);
    setCameraButtonVisible(!photoMode);
    setLargePhotoButtonVisible(photoMode);
    if (m_houseLayer) {
        m_houseLayer->setScaleVisible(!photoMode);
        m_houseLayer->setPhotoMarkersVisible(photoMode);
    }
    if (engine::ui::ScrollView* scrollView = getScrollView())
        scrollView->setTouchEnabled(!photoMode);
}

void HouseScene::takePhotoS(engine::Ref*)
{
    // This button only opens photo mode; the picture itself is taken in takePhoto, which makes the
    // same checks again because the state may have changed by then.
    if (isBusy() || m_scrolling)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    readyToTakePhoto();
}

void HouseScene::readyToTakePhoto()
{
    MenuBaseLayer::readyToTakePhoto();
    setPhotoMode(true);
}

void HouseScene::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    if (!m_photoMode) {
        MenuBaseLayer::onTouchEnded(touch, event);
        return;
    }
    // Once a cat is chosen and its frame exists, touches belong to the frame and no longer pick a
    // cat.
    if (getPhotoCatId() > 0 && getFrame()) {
        onCameraTouchEnded(touch->getLocation());
        return;
    }
    HouseCatSprite* cat = m_houseLayer ? m_houseLayer->getCat(touch->getLocation()) : nullptr;
    if (!cat)
        return;
    // The focus is the slot's origin raised by half the cat's height, the same spot as its photo
    // marker, and not the place the cat has wandered to. A slot at (200, 500) with a cat 80 points
    // high gives (200, 540).
    const engine::Vec2 slotWorld = cat->getParent()->convertToWorldSpace(engine::Vec2());
    onCameraFocus(cat->getCatId(), engine::Vec2(slotWorld.x, slotWorld.y + cat->getContentSize().height / 2.0f));
    m_houseLayer->onCameraFocus(cat);
}

void HouseScene::takePhoto()
{
    if (m_scrolling || isBusy())
        return;
    if (m_houseLayer) {
        // The foreground and the markers are part of the scene being drawn, so they are hidden
        // first; afterCaptured shows the foreground again.
        m_houseLayer->setFGVisible(false);
        m_houseLayer->setPhotoMarkersVisible(false);
    }
    MenuBaseLayer::takePhoto();
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    // The callback holds this reference, which keeps the scene alive until the drawing has
    // reported back, even if the player has left the house by then.
    engine::RefPtr<HouseScene> self(this);
    if (drawToFile(engine::Director::getInstance().getRunningScene(), static_cast<int>(visible.width),
                   static_cast<int>(visible.height), kScreenFileName, [self](const std::string& path) {
                       self->setPath(path);
                       self->waitingPhoto();
                   }))
        return;
    // Nothing could be drawn: the checks find no file and report the failure.
    waitingPhoto();
}

void HouseScene::takePhotoL(engine::Ref*)
{
    if (isBusy() || m_scrolling || !m_houseLayer)
        return;
    m_houseLayer->setFGVisible(false);
    m_houseLayer->setPhotoMarkersVisible(false);
    setLargePhotoButtonVisible(false);
    setCameraCancelButtonVisible(false);
    tama::Audio::getInstance()->playEffect("camera.mp3");
    setBusy(true);
    setLarge(true);
    // Clears the path of an earlier photo, so that it cannot be taken for the result of this one.
    setPath("");

    const std::string fileName =
        "cats_house_" + std::to_string(static_cast<long>(engine::Clock::getInstance().now())) + ".png";
    engine::Director& director = engine::Director::getInstance();
    const engine::Size design = director.getWinSize();
    const engine::ResolutionPolicy policy = director.getResolutionPolicy();
    // The whole tank at its full size: the view takes the tank's size while it is drawn, the
    // tank stands at the origin, and both go back at once.
    const engine::Size tank = m_houseLayer->getContentSize();
    const int width = static_cast<int>(tank.width);
    // A tank shorter than the screen is drawn at screen height: 950 points on a 1136-point design
    // gives a picture 1136 high.
    const int height = static_cast<int>(std::max(tank.height, design.height));
    engine::ui::ScrollView* scrollView = getScrollView();
    // Read before the design size changes and put back last, so the player returns to the same
    // scroll position.
    const engine::Vec2 innerPosition = scrollView ? scrollView->getInnerContainerPosition() : engine::Vec2();
    director.setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                     engine::ResolutionPolicy::ShowAll);
    const engine::Vec2 layerPosition = m_houseLayer->getPosition();
    engine::Node* inner = m_houseLayer->getParent();
    const engine::Vec2 innerWorld = inner ? inner->convertToWorldSpace(engine::Vec2()) : engine::Vec2();
    // Cancels the container's scroll offset. With the container's origin at world (0, -400) and
    // the layer at (0, 0), the layer moves to (0, 400) and so stands at the world origin while it
    // is drawn.
    m_houseLayer->setPosition(layerPosition - innerWorld);
    engine::RefPtr<HouseScene> self(this);
    // Serves success and failure alike, so the markers and the foreground come back and
    // waitingPhoto runs in either case. It is named because the failure branch at the end calls it
    // directly.
    auto saved = [self](const std::string& path) {
        self->setPath(path);
        if (self->m_houseLayer) {
            self->m_houseLayer->setPhotoMarkersVisible(true);
            self->m_houseLayer->setFGVisible(true);
        }
        self->waitingPhoto();
    };
    const bool drawn = drawToFile(m_houseLayer, width, height, fileName, saved);
    m_houseLayer->setPosition(layerPosition);
    // The design size goes back to the saved one, but the policy does not on a 3.5-inch iOS
    // display, where NoBorder is set whatever was read before.
    director.setDesignResolutionSize(design.width, design.height,
                                     Display::isiOS3p5Inch() ? engine::ResolutionPolicy::NoBorder : policy);
    if (scrollView)
        scrollView->setInnerContainerPosition(innerPosition);

    if (!drawn)
        saved("");
}

void HouseScene::afterCaptured(bool succeeded, const std::string& path)
{
    // Markers return only while a cat is chosen for the photo; the large button and the foreground
    // return in any case.
    if (getPhotoCatId() > 0 && m_houseLayer)
        m_houseLayer->setPhotoMarkersVisible(true);
    MenuBaseLayer::afterCaptured(succeeded, path);
    setLargePhotoButtonVisible(true);
    if (m_houseLayer)
        m_houseLayer->setFGVisible(true);
}

void HouseScene::cancelTakingPhoto(engine::Ref* sender)
{
    if (m_houseLayer)
        m_houseLayer->setFGVisible(true);
    // Cancelling goes in two steps. With a cat chosen, the markers come back and photo mode stays
    // on, so another cat can be picked. With none chosen, the call goes on to leave photo mode.
    if (getPhotoCatId() > 0) {
        if (m_houseLayer)
            m_houseLayer->setPhotoMarkersVisible(true);
        MenuBaseLayer::cancelTakingPhoto(sender);
        return;
    }
    MenuBaseLayer::cancelTakingPhoto(sender);
    setPhotoMode(false);
}

void HouseScene::onFoodTouch(engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button)
        return;
    // Keeps the bowl at a fixed distance from the finger. The sprite is a child of the scene, so
    // the button's world positions are converted before the offset is added.
    const engine::Vec2 offset(kBowlOffsetX, kBowlOffsetY);
    switch (type) {
    case engine::ui::Widget::TouchEventType::Began:
        if (m_foodSprite) {
            m_foodSprite->setVisible(true);
        } else {
            m_foodSprite = engine::Sprite::create("house/gohan.png");
            addChild(m_foodSprite, 1);
        }
        m_foodSprite->setPosition(convertToNodeSpace(button->getTouchBeganPosition()) + offset);
        return;
    case engine::ui::Widget::TouchEventType::Moved:
        if (m_foodSprite)
            m_foodSprite->setPosition(convertToNodeSpace(button->getTouchMovePosition()) + offset);
        return;
    case engine::ui::Widget::TouchEventType::Ended:
    case engine::ui::Widget::TouchEventType::Canceled:
        break;
    }
    if (!m_foodSprite)
        return;
    m_foodSprite->setVisible(false);
    // Let go on the button itself: no food.
    if (type == engine::ui::Widget::TouchEventType::Canceled && m_houseLayer)
        m_houseLayer->giveFood(convertToWorldSpace(m_foodSprite->getPosition()));
    // Moved back to the button only after the drop, because giveFood reads the sprite's position.
    // The sprite is kept hidden and used again for the next drag.
    m_foodSprite->setPosition(convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition())));
}

void HouseScene::onEnterBackground(engine::EventCustom* event)
{
    MenuBaseLayer::onEnterBackground(event);
    // The tank's handler is a plain method and not an engine hook, so the scene has to pass the
    // event on; the same holds for the return to the foreground.
    if (m_houseLayer)
        m_houseLayer->onEnterBackground();
}

void HouseScene::onEnterForeground(engine::EventCustom* event)
{
    MenuBaseLayer::onEnterForeground(event);
    if (m_houseLayer)
        m_houseLayer->onEnterForeground();
}
