/*
 * Checks that a language reload puts the game's data back into its start-up state. For each
 * language code the test first spoils that state, with a different search path, a parsed layout
 * and empty tables, then calls reloadGameForLanguage and looks at the singletons it works on. The
 * fixture puts the eating frames into the sprite frame cache and restores the global file settings
 * afterwards, because those singletons outlive a test.
 */
#include "AppFixture.h"

#include "app/AlertLayer.h"
#include "app/GameReload.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Animation.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/Image.h>
#include <engine/render/SpriteFrame.h>
#include <engine/render/SpriteFrameCache.h>
#include <engine/render/TextureCache.h>

#include <string>
#include <vector>

namespace {

class GameReloadTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        // Saved before anything changes them, as TearDown writes these values back for the tests
        // that follow.
        m_searchPaths = files.getSearchPaths();
        m_resourceRoot = files.getResourceRoot();
        // As the executable runs: relative search paths under the build directory.
        files.setResourceRoot(NYAMORI_BINARY_DIR);
        // Blank frames take the place of the atlases; the names cover the three picture sets that
        // the cases expect.
        for (const char* name : {"mogu1.png", "mogu2.png", "mogu1_zh.png", "mogu2_zh.png", "mogu1_en.png", "mogu2_en.png"})
            addFrame(name);
    }
    void TearDown() override
    {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths(m_searchPaths);
        files.setResourceRoot(m_resourceRoot);
        engine::LayoutLoader::getInstance().purge();
        engine::AnimationCache::getInstance().removeAllAnimations();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        AppFixture::TearDown();
    }

    static void addFrame(const std::string& name)
    {
        // The key includes the name, so each frame gets a texture of its own, and the prefix keeps
        // it apart from a plain file name.
        engine::Texture2D* texture =
            engine::TextureCache::getInstance().addImage(engine::Image(8, 8), "frame:" + name);
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 8, 8)), name);
    }

private:
    std::vector<std::string> m_searchPaths;
    std::string m_resourceRoot;
};

TEST_F(GameReloadTest, ReadsTheMasterDataAgainForgetsParsedLayoutsAndRebuildsTheEatingAnimation)
{
    struct Case {
        int languageCode;
        const char* frame1;
        const char* frame2;
    };
    const Case cases[] = {
        {1, "mogu1.png", "mogu2.png"},
        {2, "mogu1_zh.png", "mogu2_zh.png"},
        {3, "mogu1_zh.png", "mogu2_zh.png"},
        {4, "mogu1_en.png", "mogu2_en.png"},
        {9, "mogu1.png", "mogu2.png"}, // an unknown code reads as Japanese
    };
    const std::size_t shippedCats = gameData->getCats().size();
    ASSERT_GT(shippedCats, 0u);
    AlertLayer::registerReaders();

    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.languageCode));
        // A layout held parsed and tables that are not the shipped ones.
        engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_BINARY_DIR) + "/res"});
        engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
        ASSERT_NE(loader.createNode(AlertLayer::kLayoutName), nullptr);
        ASSERT_TRUE(loader.isCached(AlertLayer::kLayoutName));
        // Loading from a folder that isn't there leaves the tables empty, so a full table later
        // can only come from the reload.
        gameData->loadTables(m_directory + "no-such-folder");
        ASSERT_TRUE(gameData->getCats().empty());
        userData->setLanguageCode(c.languageCode);

        tama::reloadGameForLanguage();

        EXPECT_EQ(gameData->getCats().size(), shippedCats);
        EXPECT_FALSE(gameData->getItems().empty());
        EXPECT_FALSE(gameData->getSpots().empty());
        // The same list is expected for all five codes: the language changes the animation's
        // pictures, not the search paths.
        const std::vector<std::string> startUpPaths{"res", "sounds", "res-ja", "csb-ja"};
        EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), startUpPaths);
        EXPECT_FALSE(loader.isCached(AlertLayer::kLayoutName));

        // The cache still holds the previous case's animation. Going from code 1 to 2 therefore
        // passes only if the reload replaces the entry instead of keeping it.
        engine::Animation* eating = engine::AnimationCache::getInstance().getAnimation("ANIMETION_EAT");
        ASSERT_NE(eating, nullptr);
        EXPECT_FLOAT_EQ(eating->getDelayPerUnit(), 0.2f);
        EXPECT_EQ(eating->getLoops(), 1u);
        ASSERT_EQ(eating->getFrames().size(), 2u);
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
        // Compares addresses, so the animation must hold the very frames in the cache, not equal
        // copies.
        EXPECT_EQ(eating->getFrames()[0].spriteFrame.get(), frames.getSpriteFrameByName(c.frame1));
        EXPECT_EQ(eating->getFrames()[1].spriteFrame.get(), frames.getSpriteFrameByName(c.frame2));
    }
}

} // namespace
