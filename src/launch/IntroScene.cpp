/*
 * Shows a splash while the atlas pictures decode in the background, then makes their frames and
 * animations available and fades to the next scene. onEnter puts up the splash, and the end of the
 * transition starts both the loading and the timer that ends it. m_loading lets the finishing work
 * run once per start, whether the timer or an early exit reaches it first.
 */
#include "launch/IntroScene.h"

#include "app/AdmobHelper.h"
#include "app/Audio.h"
#include "app/IntroAnimations.h"
#include "protocol/Settings.h"
#include "data/UserData.h"
#include "scene/SceneFlow.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/core/Log.h>
#include <engine/render/Sprite.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/TransitionFade.h>

#include <cstdio>
#include <string>

namespace {

// Built on first use and shared by all intros, so a maker can be set before any scene exists and
// stays set afterwards.
IntroScene::SceneMaker& nextSceneMaker()
{
    static IntroScene::SceneMaker maker;
    return maker;
}

} // namespace

engine::Scene* IntroScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(IntroScene::create());
    return scene;
}

IntroScene* IntroScene::create()
{
    return engine::createObject<IntroScene>();
}

// The buffer must hold kMoguFilenameSize bytes; a longer name is cut and still terminated.
void IntroScene::setMoguFilename(char* buffer, int n)
{
    const std::string name = IntroAnimations::eatingFrameName(tama::UserData::getInstance()->getLanguageCode(), n);
    std::snprintf(buffer, kMoguFilenameSize, "%s", name.c_str());
}

void IntroScene::setNextSceneMaker(SceneMaker maker)
{
    nextSceneMaker() = std::move(maker);
}

void IntroScene::onEnter()
{
    tama::DateLayer::onEnter();
    engine::Director& director = engine::Director::getInstance();
    // Without the picture the intro runs on with the same timing.
    if (engine::Sprite* splash = engine::Sprite::create(kSplashFile)) {
        const engine::Vec2 origin = director.getVisibleOrigin();
        const engine::Size visible = director.getVisibleSize();
        // Anchored at its bottom centre, the splash stands on the lower edge of the visible area,
        // which need not start at 0.
        splash->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        splash->setPosition(origin.x + visible.width / 2.0f, origin.y);
        splash->setName("Splash");
        addChild(splash);
    }
    getDate();
}

void IntroScene::onEnterTransitionDidFinish()
{
    tama::DateLayer::onEnterTransitionDidFinish();
    startLoading();
    tama::AdmobHelper::showAd();
    runAction(engine::Sequence::create(engine::DelayTime::create(kSplashSeconds), engine::CallFunc::create([this] {
                                           // Loading is finished first because the next scene is
                                           // built while this one is still running; waiting for
                                           // onExit would be too late for it.
                                           finishLoading();
                                           showNextScene();
                                       })));
}

// After a normal end this finds m_loading already false and does nothing more.
void IntroScene::onExit()
{
    // Whatever takes the intro's place finds everything loaded all the same.
    finishLoading();
    tama::DateLayer::onExit();
}

void IntroScene::startLoading()
{
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    const auto key = tama::Settings::getInstance().getAtlasKeyParts();
    // The key parts are set before the preload starts, since decoding may begin at once.
    for (int part = 0; part < 4; ++part)
        textures.setEncryptionKeyPart(part, key[static_cast<std::size_t>(part)]);

    // The atlases' pictures decode on worker threads while the splash goes on being drawn.
    std::vector<std::string> pictures;
    for (const Atlas& atlas : kAtlases)
        pictures.emplace_back(atlas.texture);
    textures.startPreload(pictures);
    m_loading = true;
}

void IntroScene::finishLoading()
{
    if (!m_loading)
        return;
    m_loading = false;
    // Waits only for what is still decoding at the end of the splash, so the scene that follows
    // comes at the same moment of game time however fast the machine decodes.
    engine::TextureCache::getInstance().finishPreload();

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // The result is dropped on purpose, so one atlas that fails does not keep the others from
    // loading.
    for (const Atlas& atlas : kAtlases)
        (void)frames.addSpriteFramesWithFile(atlas.plist, atlas.texture);

    // The language is read at this moment, so a later change is not picked up here.
    IntroAnimations::registerAll(tama::UserData::getInstance()->getLanguageCode());
}

void IntroScene::showNextScene()
{
    tama::Audio::getInstance()->playBgm(tama::Audio::kBackgroundMusic);
    // A maker that was set takes precedence over the main screen. If it returns null, the splash
    // stays up with the music already playing.
    engine::Scene* next = nextSceneMaker() ? nextSceneMaker()() : SceneFlow::makeScene(SceneFlow::Screen::Main);
    if (!next) {
        engine::log("IntroScene: no scene to show after the intro");
        return;
    }
    SceneFlow::replaceWithFade(next, true);
}
