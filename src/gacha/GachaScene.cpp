/*
 * Plays a fishing show around the drawn cats and then shows each result on a card. Results are
 * drawn when startGacha queues them, but they are written for the player only when showResult
 * takes them from the queue. A downward swipe starts a chain of delayed steps: rod swing, dropping
 * lure, rising cat, first card, with each closed card leading to the next. m_active lets input
 * through; the swing clears it, and it returns once the queue is used up. The scene then goes back
 * to where it was opened from.
 */
#include "gacha/GachaScene.h"

#include "app/Audio.h"
#include "app/Display.h"
#include "app/GestureLayer.h"
#include "scene/SceneFlow.h"
#include "data/GameData.h"
#include "gacha/StringComponent.h"
#include "landing/CatLandingPopup.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/actions/Animate.h>
#include <engine/core/Log.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Timeline.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/scene/Component.h>
#include <engine/scene/Director.h>
#include <engine/ui/Text.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kOriginComponent = "OriginPosition";

// Repeats an animation for as long as the node lives.
engine::Action* animateForever(engine::Animation* animation)
{
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

// A missing animation is logged and returned as null. Callers leave out that one effect, and the
// show carries on.
engine::Animation* cachedAnimation(const std::string& name)
{
    engine::Animation* animation = engine::AnimationCache::getInstance().getAnimation(name);
    if (!animation)
        engine::log("gacha: the animation \"%s\" is not in the cache", name.c_str());
    return animation;
}

} // namespace

// Static, because reopening the gacha creates a new scene object that still has to know the first
// opener.
tama::SceneID GachaScene::s_opener = tama::SceneID::Main;

engine::Scene* GachaScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(kReaderName, &GachaScene::createForReader);
    engine::Node* root = loader.createNode(kLayoutName);
    if (!root) {
        engine::log("gacha: %s did not load; the gacha is an empty scene", kLayoutName);
        // This bare scene has no layout children. The lookups by name then give null, which the
        // methods using them allow for.
        root = GachaScene::create();
    }
    scene->addChild(root);
    return scene;
}

GachaScene* GachaScene::create()
{
    return engine::createObject<GachaScene>();
}

engine::Node* GachaScene::createForReader()
{
    return create();
}

engine::Node* GachaScene::fishingChild(const std::string& name) const
{
    engine::Node* fishing = getChildByName("FishingNode");
    return fishing ? fishing->getChildByName(name) : nullptr;
}

void GachaScene::onEnter()
{
    MenuBaseLayer::onEnter();
    engine::Node* panel = fishingChild("SwipePanel");
    // Entering again must not add a second gesture layer to the panel.
    if (!panel || panel->getChildByName(GestureLayer::kName))
        return;
    GestureLayer* gestures = GestureLayer::create();
    gestures->setName(GestureLayer::kName);
    gestures->setContentSize(panel->getContentSize());
    gestures->setSwipeCallback([this](int direction) {
        // Other directions are ignored. Swipes during a running show reach showRodSwing but are
        // turned away there by m_active.
        if (direction == GestureLayer::kSwipeDown)
            showRodSwing();
    });
    panel->addChild(gestures);
}

void GachaScene::onEnterTransitionDidFinish()
{
    MenuBaseLayer::onEnterTransitionDidFinish();
    tama::GameData* gameData = tama::GameData::getInstance();
    // Reopened from its own menu, the gacha keeps the scene it was first opened from.
    if (gameData->getLastSceneID() != tama::SceneID::Gacha)
        s_opener = gameData->getLastSceneID();
    // Stored only after the previous value has been read above. Coming from the house, s_opener
    // becomes House; a reopened gacha then finds Gacha here and leaves s_opener alone.
    gameData->setLastSceneID(tama::SceneID::Gacha);
    // Must be set before startGacha, which returns at once without it. Until the transition has
    // finished, swipes and buttons therefore do nothing.
    m_active = true;
    startGacha(1);
}

engine::ui::Widget::ClickCallback GachaScene::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onOneClick")
        return [this](engine::Ref* sender) { onOneClick(sender); };
    if (callbackName == "onTenClick")
        return [this](engine::Ref* sender) { onTenClick(sender); };
    if (callbackName == "onMenuClick")
        return [this](engine::Ref* sender) { onMenuClick(sender); };
    if (callbackName == "onBackClick")
        return [this](engine::Ref* sender) { onBackClick(sender); };
    return {};
}

// Adds to what is already queued and leaves m_active set, so the scene now waits for the swipe
// that starts the show.
void GachaScene::startGacha(int count)
{
    if (!m_active)
        return;
    setFishingNodeVisible(true);
    m_results.append(count);
    setNoticeVisible(true);
}

void GachaScene::setFishingNodeVisible(bool visible)
{
    if (engine::Node* fishing = getChildByName("FishingNode"))
        fishing->setVisible(visible);
}

void GachaScene::setNoticeVisible(bool visible)
{
    engine::Node* notice = fishingChild("NoticeNode");
    if (!notice)
        return;
    notice->setVisible(visible);
    engine::Node* arrow = notice->getChildByName("ArrowSprite");
    if (!arrow)
        return;
    // Stops the earlier loop first, so showing the notice twice does not run two timelines on the
    // arrow. When hiding, this is the only step the arrow needs.
    arrow->stopAllActions();
    if (!visible)
        return;
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(kLayoutName);
    arrow->runAction(timeline);
    timeline->play(0, true);
}

void GachaScene::setLureVisible(bool visible)
{
    engine::Node* lure = fishingChild("Lure");
    if (!lure)
        return;
    if (!visible) {
        lure->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::Hide::create()));
        return;
    }
    lure->setVisible(true);
    // Cancels a fade-out still under way, whose final Hide would otherwise make the lure vanish
    // just after it was shown. It also ends an older shaking loop before a new one starts.
    lure->stopAllActions();
    lure->runAction(engine::FadeIn::create(0.1f));
    if (engine::Animation* shaking = cachedAnimation("gold_lure_shaking"))
        lure->runAction(animateForever(shaking));
}

void GachaScene::showRodSwing()
{
    if (!m_active)
        return;
    // Cleared at once, so one swipe starts one show and the buttons stay blocked until the results
    // are through.
    m_active = false;
    setNoticeVisible(false);
    tama::Audio::getInstance()->playEffect("rod_swing.mp3");

    engine::AnimationCache& cache = engine::AnimationCache::getInstance();
    engine::Animation* swing = cache.getAnimation(kRodSwingAnimation);
    // The swing is built on first use and then taken from the cache. Frames that are not loaded
    // are skipped, which makes the animation shorter.
    if (!swing) {
        std::vector<engine::SpriteFrame*> frames;
        for (int k = 1; k <= kRodSwingFrames; ++k) {
            char name[48];
            std::snprintf(name, sizeof(name), "nyacha_sao%d.png", k);
            if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name))
                frames.push_back(frame);
        }
        // At 0.1 seconds a frame, ten frames would last 1 second and the drop would start after
        // 0.8. If no frame was found, the maximum below keeps the delay at 0.
        swing = engine::Animation::createWithSpriteFrames(frames, 0.1f, 1);
        cache.addAnimation(swing, kRodSwingAnimation);
    }
    // The lure drops 0.2 s before the swing ends.
    const float dropAfter = std::max(0.0f, swing->getDuration() - 0.2f);
    if (engine::Node* rod = fishingChild("RodSprite"))
        rod->runAction(engine::Animate::create(swing));
    // The delay runs on the scene and not on the rod, so the show goes on even when the layout has
    // no rod sprite.
    runAction(engine::Sequence::create(engine::DelayTime::create(dropAfter),
                                       engine::CallFunc::create([this]() { showDropping(); })));
}

void GachaScene::showDropping()
{
    engine::Node* drop = fishingChild("Drop");
    if (!drop) {
        // The 2.6 seconds match the normal path, where the lure appears and is followed by a 0.1
        // second fade and a 2.5 second wait.
        setLureVisible(true);
        runAction(engine::Sequence::create(engine::DelayTime::create(2.6f),
                                           engine::CallFunc::create([this]() { showCatComing(); })));
        return;
    }
    drop->setVisible(true);
    // The steps are collected in a list because the splash may be missing, while the order of the
    // others stays the same. The last one hands over to showCatComing.
    std::vector<engine::FiniteTimeAction*> steps{engine::FadeIn::create(0.02f)};
    if (engine::Animation* splash = cachedAnimation("water_drop"))
        steps.push_back(engine::Animate::create(splash));
    steps.push_back(engine::CallFunc::create([this]() { setLureVisible(true); }));
    steps.push_back(engine::FadeOut::create(0.1f));
    steps.push_back(engine::Hide::create());
    steps.push_back(engine::DelayTime::create(2.5f));
    steps.push_back(engine::CallFunc::create([this]() { showCatComing(); }));
    drop->runAction(engine::Sequence::create(steps));
}

void GachaScene::showCatComing()
{
    setLureVisible(false);
    engine::Node* cat = fishingChild("CatSprite");
    if (!cat || m_results.empty()) {
        showResult();
        return;
    }
    // The starting position is stored only once, before the first move. Storing it on a later call
    // could record a place halfway up.
    if (!cat->getComponent(kOriginComponent)) {
        char origin[64];
        std::snprintf(origin, sizeof(origin), "%f,%f", cat->getPositionX(), cat->getPositionY());
        cat->addComponent(engine::RefPtr<engine::Component>(StringComponent::create(kOriginComponent, origin)));
    }
    // The front result is only looked at here and stays queued, so the rising cat is the same one
    // the first card will show.
    const int catId = engine::lookup(m_results.getResults().front().asMap(), "cat_id").asInt();
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    // The tag shows that a swimming loop is already running, so a second one is not stacked on
    // top.
    if (!cat->getActionByTag(kCatComingActionTag)) {
        if (engine::Animation* coming = cachedAnimation(tama::GameData::getCatComingAnimationName(record))) {
            engine::Action* action = cat->runAction(animateForever(coming));
            action->setTag(kCatComingActionTag);
        }
    }
    if (engine::Node* shiny = cat->getChildByName("Shiny")) {
        shiny->stopAllActions();
        // Rarities 4 and 5 sparkle. For lower ones the node is hidden, so no sparkle is left over
        // from an earlier cat.
        const bool shines = engine::lookup(record, "rare").asInt() >= 4;
        shiny->setVisible(shines);
        engine::Animation* sparkle = shines ? cachedAnimation("landing_shiny") : nullptr;
        if (sparkle)
            shiny->runAction(animateForever(sparkle));
    }
    const float surfaceY = engine::Director::getInstance().getVisibleOrigin().y + 500.0f;
    cat->setVisible(true);
    // The whole sequence takes 0.2 + 0.1 + 4.0 + 0.1 = 4.4 seconds, but the result is shown after
    // 1.5. The card thus opens while the cat is still 1.2 seconds into its rise.
    cat->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.2f), engine::DelayTime::create(0.1f),
        engine::MoveTo::create(4.0f, engine::Vec2(0.0f, surfaceY)), engine::FadeOut::create(0.1f),
        engine::Hide::create(), engine::CallFunc::create([this]() { repositionCatSprite(); })));
    runAction(engine::Sequence::create(engine::DelayTime::create(1.5f),
                                       engine::CallFunc::create([this]() { showResult(); })));
}

// Undoes the rise, which leaves the sprite at the surface. Without this the next cat would start
// from there.
void GachaScene::repositionCatSprite()
{
    engine::Node* cat = fishingChild("CatSprite");
    auto* origin = cat ? dynamic_cast<StringComponent*>(cat->getComponent(kOriginComponent)) : nullptr;
    if (!origin)
        return;
    const std::string text = origin->getText();
    const std::size_t comma = text.find(',');
    // Exactly one comma is accepted: "12.000000,-30.000000" gives x 12 and y -30. A locale that
    // prints decimals with a comma would produce three, and the sprite then stays where it is.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return;
    cat->setPosition(std::strtof(text.c_str(), nullptr), std::strtof(text.c_str() + comma + 1, nullptr));
}

// Shows one result per call. Closing the card calls it again, so the queue empties step by step
// until the branch for an empty queue leaves the scene.
void GachaScene::showResult()
{
    if (m_results.empty()) {
        // The show is over: back where the gacha was opened from, as the back button goes.
        m_active = true;
        // Needs m_active set just before, since onBackClick returns without it.
        onBackClick(nullptr);
        return;
    }
    // The card from the previous result is found by name and used again, so its layout is loaded
    // and its close callback set only once.
    auto* card = dynamic_cast<CatLandingPopup*>(getChildByName(kResultPopName));
    if (!card) {
        engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
        loader.registerReader(CatLandingPopup::kReaderName, &CatLandingPopup::createForReader);
        card = loader.createNode<CatLandingPopup>(CatLandingPopup::kLayoutName);
        if (!card) {
            // Without a card the results are still given, all at once.
            while (!m_results.empty())
                m_results.takeFront();
            // Without a card no close callback will come, so input has to be opened again here.
            // The scene stays open.
            m_active = true;
            return;
        }
        card->setName(kResultPopName);
        card->setPosition(Display::getCenterForLayer(card));
        addChild(card, tama::TamaLayer::kPopupZOrder);
        card->setCloseCallback([this](int fieldTag) { onCatLandingPopClose(fieldTag); });
    }
    // Set before the front result is removed, so the total includes it. With ten queued it becomes
    // 10, and later calls leave it alone although fewer remain.
    if (card->getTotalNumber() < 1)
        card->setTotalNumber(static_cast<int>(m_results.size()));
    // Taking the result also records the catch, so what the card shows has already been written.
    const engine::VariantMap result = m_results.takeFront();
    const int catId = engine::lookup(result, "cat_id").asInt();
    const int copies = engine::lookup(result, "cat_number").asInt();

    card->setCatId(catId);
    engine::Node* pop = card->getChildByName("PopSprite");
    if (auto* detail = pop ? dynamic_cast<engine::ui::Text*>(pop->getChildByName("DetailText")) : nullptr)
        detail->setString("×" + std::to_string(copies));
    card->setVisible(true);
    engine::Timeline* timeline = engine::LayoutLoader::getInstance().createTimeline(CatLandingPopup::kLayoutName);
    // The timeline runs on the card itself, which is why its callbacks can hold a plain pointer to
    // it.
    timeline->setFrameEventCallback([card](const std::string& event) {
        if (event == "showCat")
            card->showMainImage();
        else if (event == "showStars")
            card->showStars();
    });
    // The card becomes active only at the last frame, after the timeline has run through.
    timeline->setLastFrameCallback([card]() { card->setActive(true); });
    card->runAction(timeline);
    timeline->play(0, false);
}

void GachaScene::onCatLandingPopClose(int)
{
    showResult();
}

void GachaScene::onOneClick(engine::Ref*)
{
    // startGacha makes the same check, but testing here first also keeps the button sound from
    // playing during a show.
    if (!m_active)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    startGacha(1);
}

void GachaScene::onTenClick(engine::Ref*)
{
    if (!m_active)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    startGacha(10);
}

void GachaScene::onMenuClick(engine::Ref*)
{
    // The menu can replace the scene, so it does not open while a show is running.
    if (!m_active)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    showMenu();
}

// Also called by showResult with a null sender at the end of the show, so the automatic return
// takes the same path as the button.
void GachaScene::onBackClick(engine::Ref*)
{
    if (!m_active)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    leave();
}

void GachaScene::leave()
{
    // An opener whose return scene is not the house leads to the main screen.
    const bool toHouse = SceneFlow::getReturnScene(s_opener) == tama::SceneID::House;
    SceneFlow::replaceWithFade(toHouse ? SceneFlow::makeScene(SceneFlow::Screen::House) : SceneFlow::makeScene(SceneFlow::Screen::Main));
}
