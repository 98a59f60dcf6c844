/*
 * Lets the player choose a fishing spot from the map's markers, then leaves for the main scene.
 * onEnter copies the saved spot into both m_currentSpot and m_selectedSpot; a click on a marker
 * changes the second alone, so the difference between them is a choice not yet confirmed.
 * Confirming stores the choice through SpotChange, directly or after a popup when a field is
 * planted, and declining sets it back. The ways out all end in changeScene, which acts once.
 * Clouds run beside this on a timer of their own and touch none of that state.
 */
#include "map/MapScene.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/ConfirmAlertLayer.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"
#include "scene/SceneFlow.h"
#include "map/SpotChange.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/TransitionFade.h>
#include <engine/text/Label.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>
#include <engine/util/Random.h>

#include <cstdio>
#include <string>

namespace {


constexpr const char* kMarkerOn = "map/marker_on.png";
constexpr const char* kMarkerOff = "map/marker_off.png";

} // namespace

engine::Scene* MapScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    // The reader has to be registered before createNode, which needs it to build the layout's root
    // as a MapScene.
    loader.registerReader(kReaderName, []() -> engine::Node* { return MapScene::create(); });
    engine::Node* root = loader.createNode(kLayoutName);
    // If the layout gives no root, a bare MapScene takes its place. It has no markers or box,
    // which is why the methods below test each child they look up.
    scene->addChild(root ? root : MapScene::create());
    return scene;
}

MapScene* MapScene::create()
{
    return engine::createObject<MapScene>();
}

engine::ui::Widget::ClickCallback MapScene::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onSpotClick")
        return [this](engine::Ref* sender) { onSpotClick(sender); };
    if (callbackName == "onPositiveClick")
        return [this](engine::Ref* sender) { onPositiveClick(sender); };
    if (callbackName == "onNegativeClick")
        return [this](engine::Ref* sender) { onNegativeClick(sender); };
    if (callbackName == "onBackClick")
        return [this](engine::Ref* sender) { onBackClick(sender); };
    // A name that is not one of the four gets no handler.
    return nullptr;
}

void MapScene::onEnter()
{
    tama::TamaLayer::onEnter();
    // onSpotClick later looks up "DetailText" as an engine::Label, so the label put in here must
    // answer to the same name.
    if (engine::Node* box = getChildByName("ConfirmNode")) {
        auto* text = dynamic_cast<engine::ui::Text*>(box->getChildByName("DetailText"));
        if (text) {
            CSUtils::replaceLabel(text, engine::Color4B(0, 0, 0, 255), text->getFontSize() + 20.0f,
                                  CSUtils::kReplacedLabelExtraWidth);
        }
    }
    setDetailVisible(false);
    // Both must be set before updateSpots, which lights the marker whose tag equals
    // m_selectedSpot.
    m_currentSpot = m_selectedSpot = tama::UserData::getInstance()->getFishingSpot();
    updateSpots();
    showClouds(true);
}

void MapScene::updateSpots()
{
    engine::Node* map = getChildByName("MapSprite");
    if (!map)
        return;
    for (int i = 1; i <= kSpotCount; ++i) {
        auto* button = dynamic_cast<engine::ui::Button*>(map->getChildByName("Button" + std::to_string(i)));
        if (!button)
            continue;
        // The pulse is stopped on every marker first: a marker that stays selected would otherwise
        // gain a second pulse with each call, and one no longer selected would keep moving.
        button->stopActionByTag(kPulseActionTag);
        // The tag decides, not the number in the button's name.
        if (button->getTag() == m_selectedSpot) {
            button->loadTextures(kMarkerOn, kMarkerOn, kMarkerOn);
            engine::Action* pulse = engine::RepeatForever::create(
                engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.03f), engine::ScaleTo::create(0.5f, 0.97f)));
            pulse->setTag(kPulseActionTag);
            button->runAction(pulse);
        } else {
            button->loadTextures(kMarkerOff, kMarkerOff, kMarkerOff);
            // A pulse can be stopped anywhere between 0.97 and 1.03, so the scale is put back.
            button->setScale(1.0f);
        }
    }
}

void MapScene::setDetailVisible(bool visible)
{
    if (engine::Node* box = getChildByName("ConfirmNode"))
        box->setVisible(visible);
}

void MapScene::onSpotClick(engine::Ref* sender)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
        return;
    const int spot = node->getTag();
    const engine::VariantMap record = tama::GameData::getInstance()->getSpotData(spot);
    // A sender whose tag has no spot record is ignored before any sound, and the selection stays
    // as it was.
    if (record.empty())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    engine::Node* box = getChildByName("ConfirmNode");
    if (box) {
        // Compared with the spot the player is at, not with the last marker clicked. With the
        // player at spot 2, clicking 5 offers Yes and No with text 59, while clicking 2 offers
        // just the close button with text 60.
        const bool here = spot == m_currentSpot;
        if (auto* label = dynamic_cast<engine::Label*>(box->getChildByName("DetailText"))) {
            label->setString(engine::lookup(record, "name").asString() + "\n" + engine::lookup(record, "detail").asString() +
                             "\n" + Localization::getText(here ? kHereText : kGoText));
        }
        if (engine::Node* yes = box->getChildByName("YesButton"))
            yes->setVisible(!here);
        if (engine::Node* no = box->getChildByName("NoButton"))
            no->setVisible(!here);
        if (engine::Node* closeButton = box->getChildByName("CloseButton"))
            closeButton->setVisible(here);
    }
    setDetailVisible(true);
    // This is a choice on screen, not yet a move: the saved spot changes in onPositiveClick or
    // resetAndChangeSpot. updateSpots reads the field, so it comes after.
    m_selectedSpot = spot;
    updateSpots();
}

void MapScene::onNegativeClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Goes back to the spot the player is at, before updateSpots moves the lit marker there.
    m_selectedSpot = m_currentSpot;
    updateSpots();
    setDetailVisible(false);
}

void MapScene::onPositiveClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // With cats out, nothing is changed yet; the move waits for the popup's callback.
    if (SpotChange::hasPlantedField()) {
        showConfirmPopup();
        return;
    }
    if (SpotChange::moveIfIdle(m_selectedSpot))
        changeScene();
}

// The callback takes no spot with it: resetAndChangeSpot reads m_selectedSpot when it runs, so the
// selection must still be the one the player was asked about.
void MapScene::showConfirmPopup()
{
    ConfirmAlertLayer::show(this, Localization::getText(kCallBackText), [this]() { resetAndChangeSpot(); });
}

void MapScene::resetAndChangeSpot()
{
    // The move is stored before changeScene makes the main scene.
    SpotChange::callBackCatsAndMove(m_selectedSpot);
    changeScene();
}

void MapScene::changeScene()
{
    // The buttons may be clicked again while the fade runs. The flag is not cleared in this class,
    // so a second click cannot start another transition.
    if (m_leaving)
        return;
    m_leaving = true;
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Main));
}

// Leaves without writing the spot, so a marker picked but not confirmed is forgotten.
void MapScene::onBackClick(engine::Ref*)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    changeScene();
}

// One pass of the cloud loop: gives each idle cloud a new start at the left and sends it across.
// onEnter makes the first pass, with clouds already spread over the sky.
void MapScene::showClouds(bool first)
{
    // The next pass is booked before the random return below; booked after it, the first skipped
    // pass would end the loop.
    scheduleOnce([this](float) { showClouds(false); }, 1.0f, "clouds");
    engine::Random& random = engine::Random::getInstance();
    if (random.randomInt(0, 2) == 0)
        return;
    const engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size size = director.getVisibleSize();
    for (int i = 1; i <= kCloudCount; ++i) {
        const std::string name = "CloudSprite" + std::to_string(i);
        const std::string texture = random.randomInt(0, 1) == 0 ? "map/cloud1.png" : "map/cloud2.png";
        auto* cloud = dynamic_cast<engine::Sprite*>(getChildByName(name));
        // A cloud still drifting is left alone. One that has arrived has no action left, and its
        // sprite is used again.
        if (cloud && cloud->getNumberOfRunningActions() > 0)
            continue;
        if (cloud) {
            cloud->setTexture(texture);
        } else {
            cloud = engine::Sprite::create(texture);
            cloud->setName(name);
            cloud->setOpacity(kCloudOpacity);
            addChild(cloud, 1);
        }
        // Measured after the texture is set, since the two cloud pictures may differ in size.
        const float w = cloud->getContentSize().width;
        const float h = cloud->getContentSize().height;
        float x;
        if (first) {
            const float u = random.randomFloat(0.0f, 100.0f);
            // The first pass may place a cloud anywhere from beyond the left edge up to one cloud
            // width past the right one.
            x = origin.x + random.randomFloat(-w - u, size.width + w);
        } else {
            x = origin.x - w - random.randomFloat(0.0f, 200.0f);
        }
        const float y = origin.y + size.height - h / 2.0f - random.randomFloat(10.0f, 560.0f);
        cloud->setPosition(engine::Vec2(x, y));
        // The time follows from the distance, so clouds drift equally fast wherever they start.
        // With the origin at 0, a width of 640 and a cloud 200 wide, endX is 840; from x = -300
        // that is 1140 points at 10 a second, or 114 s. The largest first x equals endX, so the
        // time does not go below zero.
        const float endX = origin.x + size.width + w;
        cloud->runAction(engine::MoveTo::create((endX - x) / kCloudSpeed, engine::Vec2(endX, y)));
    }
}
