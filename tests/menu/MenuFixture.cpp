/*
 * Common ground for the menu tests: it registers the layer readers, marks both tutorials as done
 * and turns the sound on. The sound helpers work on the list of calls the audio engine records.
 * takeEffects empties that list, while lastMusicStarted just reads it, so a test that needs both
 * has to ask for the music first.
 */
#include "MenuFixture.h"

#include "launch/IntroScene.h"
#include "protocol/Settings.h"
#include "menu/MenuLayer.h"
#include "menu/ReviewLayer.h"
#include "menu/SettingLayer.h"

#include <engine/media/AudioCall.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>
#include <engine/media/AudioEngine.h>

void MenuFixture::SetUp()
{
    AlbumFixture::SetUp();
    MenuLayer::registerReader();
    SettingLayer::registerReader();
    ReviewLayer::registerReader();
    userData->setSilence(false);
    userData->setTutorialDone(true);
    userData->setHouseTutorialDone(true);
    // Sounds made during the set-up must not show up in a test's first takeEffects.
    engine::AudioEngine::getInstance().clearRecordedCalls();
}

void MenuFixture::TearDown()
{
    // Both caches are singletons, so what one test loaded would otherwise still be there for the
    // next.
    engine::AnimationCache::getInstance().removeAllAnimations();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    AlbumFixture::TearDown();
}

void MenuFixture::loadAtlases()
{
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    const auto key = tama::Settings::getInstance().getAtlasKeyParts();
    // The key parts have to be set before the first atlas below is loaded, because its texture is
    // read with them.
    for (int part = 0; part < 4; ++part)
        textures.setEncryptionKeyPart(part, key[static_cast<std::size_t>(part)]);
    for (const IntroScene::Atlas& atlas : IntroScene::kAtlases)
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas.plist, atlas.texture))
            << atlas.plist;
}

// Returns the effect files in the order they were played. Clearing drops the music calls as well,
// not just the effects returned.
std::vector<std::string> MenuFixture::takeEffects()
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    std::vector<std::string> effects;
    for (const engine::AudioCall& call : audio.getRecordedCalls())
        if (call.kind == engine::AudioCall::Kind::PlayEffect)
            effects.push_back(call.file);
    audio.clearRecordedCalls();
    return effects;
}

bool MenuFixture::isMusicPlaying()
{
    return engine::AudioEngine::getInstance().isBackgroundMusicPlaying();
}

// The last start in the list wins; the result is empty if no music has started since the list was
// last cleared.
std::string MenuFixture::lastMusicStarted()
{
    std::string file;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls())
        if (call.kind == engine::AudioCall::Kind::PlayMusic)
            file = call.file;
    return file;
}

// Raises the total to exactly the given number and cannot lower it. With 3 catches so far and a
// total of 10, 7 are missing: the first cat gets 3 and the second 4, so an odd remainder is not
// lost.
void MenuFixture::giveCatches(int total)
{
    const engine::VariantList cats = gameData->getCats();
    ASSERT_GE(cats.size(), 2u);
    const int first = engine::lookup(cats[0].asMap(), "id").asInt();
    const int second = engine::lookup(cats[1].asMap(), "id").asInt();
    const int missing = total - MenuLayer::getTotalCatches();
    ASSERT_GE(missing, 0);
    userData->addCatCropNumber(first, missing / 2);
    userData->addCatCropNumber(second, missing - missing / 2);
    ASSERT_EQ(MenuLayer::getTotalCatches(), total);
}

RecordingMenuOwner* RecordingMenuOwner::create()
{
    return engine::createObject<RecordingMenuOwner>();
}
