/*
 * Prepares the surroundings the landing tests run in and takes them down again. SetUp extends the
 * base fixture with two search paths, a layout loader that turns problems into test failures, and
 * recording audio, then fills the art directory with blank pictures and registers frames and one
 * animation. The loader, file utilities and audio engine are shared instances that outlive a test,
 * so TearDown puts the first two back before the base fixture is torn down. What the audio engine
 * records is read back through playedEffects.
 */
#include "LandingFixture.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/media/AudioEngine.h>
#include <engine/render/Animation.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/SpriteFrameCache.h>

#include <engine/render/Image.h>

#include <cstdio>
#include <filesystem>

void LandingFixture::SetUp()
{
    FieldFixture::SetUp();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // Copied before the two additions below, because TearDown restores exactly this list; a later
    // copy would carry the test directories into the next test.
    m_searchPaths = files.getSearchPaths();
    files.addSearchPath(std::string(NYAMORI_SOURCE_DIR) + "/assets", true);
    files.addSearchPath(m_directory + "art", true);
    engine::LayoutLoader::getInstance().purge();
    // ADD_FAILURE is not fatal, so a test with several layout problems runs on and reports each
    // one it meets.
    engine::LayoutLoader::getInstance().setStrictMode(
        [](const std::string& problem) { ADD_FAILURE() << "layout problem: " << problem; });
    engine::AudioEngine::getInstance().useRecordingBackend();

    for (const char* card : {"main/landing/list_rare1_2.png", "main/landing/list_rare3.png", "main/landing/list_rare4.png",
                             "main/landing/list_rare5.png"})
        addPicture(card, kCardWidth, kCardHeight);
    for (const char* card : {"main/landing/popup_nushi_rare1_2.png", "main/landing/popup_nushi_rare3_4.png",
                             "main/landing/popup_nushi_rare5.png"})
        addPicture(card, kFriendCardWidth, kFriendCardHeight);
    for (const char* badge : {"main/landing/rare1_2.png", "main/landing/rare3.png", "main/landing/rare4.png",
                              "main/landing/rare5.png", "common/new.png"})
        addPicture(badge, 120.0f, 60.0f);
    for (const char* halo : {"main/landing/radiation_rare3_4.png", "main/landing/radiation_rare5.png",
                            })
        addPicture(halo, 700.0f, 700.0f);
    for (const char* star : {"common/star_rare1_3.png", "common/star_rare4.png", "common/star_rare5.png"})
        addPicture(star, kStarWidth, kStarWidth);
    addPicture("common/gauge_nushi_on.png", kGaugeWidth, 28.0f);
    // The off picture is 308 by 36 against 300 by 28 for the on picture, 8 larger both ways.
    addPicture("common/gauge_nushi_off.png", kGaugeWidth + 8.0f, 36.0f);
    addPicture("house/birth_panel.png", 520.0f, 560.0f);
    addPicture("house/birth_light.png", 600.0f, 600.0f);
    addPicture("main/landing/fishing_cat_base.png", 110.0f, 110.0f);
    addPicture("main/landing/friend_coming.png", 420.0f, 160.0f);
    addPicture("main/become_friend_ok.png", 560.0f, 560.0f);
    addPicture("main/become_friend_no.png", 400.0f, 300.0f);
    addPicture("main/button_skip.png", 200.0f, 80.0f);
    for (int id = 1; id <= 45; ++id) {
        char name[32];
        // The precision pads to two digits: id 1 gives cat01_a1.png and id 45 gives cat45_a1.png.
        std::snprintf(name, sizeof(name), "cat%.2d_a1.png", id);
        addFrame(name, 200.0f, 200.0f);
        std::snprintf(name, sizeof(name), "icon%.2d_1.png", id);
        addFrame(name, 100.0f, 100.0f);
    }
    for (int id = 1; id <= 32; ++id) {
        char name[32];
        std::snprintf(name, sizeof(name), "friend%.2d_a1.png", id);
        addFrame(name, 240.0f, 240.0f);
    }
    addFrame("mogu1.png", 200.0f, 100.0f);
    addFrame("mogu1_zh.png", 200.0f, 100.0f);
    addFrame("mogu2.png", 200.0f, 100.0f);
    addAnimation("ANIMETION_EAT", "mogu1.png", "mogu2.png");
}

void LandingFixture::TearDown()
{
    // The empty handler replaces the lambda from SetUp, so later layouts no longer report through
    // it.
    engine::LayoutLoader::getInstance().setStrictMode({});
    engine::LayoutLoader::getInstance().purge();
    engine::FileUtils::getInstance().setSearchPaths(m_searchPaths);
    FieldFixture::TearDown();
}

void LandingFixture::addPicture(const std::string& name, float width, float height)
{
    // Layouts look their images up as files, so the stand-ins are real (blank) PNGs.
    const std::filesystem::path path = std::filesystem::path(m_directory) / "art" / name;
    // Names hold folders such as main/landing, which must exist before the PNG can be written.
    std::filesystem::create_directories(path.parent_path());
    // A failed assertion leaves only this helper, so SetUp carries on, but GoogleTest then skips
    // the test body.
    ASSERT_TRUE(engine::Image(static_cast<int>(width), static_cast<int>(height)).savePng(path.string())) << name;
}

std::vector<std::string> LandingFixture::playedEffects()
{
    std::vector<std::string> effects;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getRecordedCalls()) {
        if (call.kind == engine::AudioCall::Kind::PlayEffect)
            effects.push_back(call.file);
    }
    return effects;
}

tama::LandingEntry LandingFixture::landingEntry(int fieldTag, int seedId, int catId, int friendId)
{
    // Values meet the members by position, so reordering the struct's integers would shift them
    // without a compile error.
    return tama::LandingEntry{fieldTag, seedId, catId, friendId, 0, 0, false};
}
