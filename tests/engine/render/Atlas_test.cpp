#include "HeadlessRenderFixture.h"

#include "engine/actions/Animate.h"
#include "engine/actions/ActionComposite.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureContainer.h"
#include "engine/scene/LayerColor.h"

#include <zlib.h>

#include <fstream>

using namespace engine;

namespace {

constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kWhite(255, 255, 255, 255);
constexpr Color4B kBlack(0, 0, 0, 255);
constexpr TextureKey kKey{0x12345678u, 0x9abcdef0u, 0x0badf00du, 0xcafebabeu};

class AtlasTest : public HeadlessRenderFixture {
protected:
    // The fixture atlas with its texture stored in our encrypted container under kKey.
    std::string writeEncryptedAtlas()
    {
        // Uses the same picture that the plist describes, so the plist's rectangles also fit the
        // encrypted copy.
        std::optional<std::vector<std::uint8_t>> png = FileUtils::getInstance().getDataFromFile("atlas.png");
        EXPECT_TRUE(png);
        std::optional<Image> image = Image::decode(*png, "atlas.png");
        EXPECT_TRUE(image);
        std::vector<std::uint8_t> container = encodeTextureContainer(*image, kKey);
        std::string path = (m_tempDir / "pack.pvr.ccz").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out. Binary mode keeps the bytes from being altered as text.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(container.data()),
                                                    static_cast<std::streamsize>(container.size()));
        return path;
    }
    void setKey(const TextureKey& key)
    {
        // The cache takes the key as four separate parts, with indices 0 to 3.
        for (int i = 0; i < 4; ++i)
            TextureCache::getInstance().setEncryptionKeyPart(i, key[static_cast<std::size_t>(i)]);
    }
};

TEST_F(AtlasTest, FramesLoadWithRectOffsetRotationAndSourceSize)
{
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("atlas.plist"));
    EXPECT_EQ(cache.getSpriteFrameCount(), 6u);

    SpriteFrame* arrow = cache.getSpriteFrameByName("arrow.png");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isRotated());
    // The rectangle carries the upright size, 8 × 4, although the frame is stored turned; code
    // that reads texels has to look at isRotated() as well.
    EXPECT_EQ(arrow->getRect(), Rect(8, 0, 8, 4));
    EXPECT_EQ(arrow->getOriginalSize(), Size(8, 4));

    SpriteFrame* trimmed = cache.getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_FALSE(trimmed->isRotated());
    EXPECT_EQ(trimmed->getOffset(), Vec2(2, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(10, 10));
    // Frames of one atlas share a single texture object, so pointers are compared here.
    EXPECT_EQ(trimmed->getTexture(), arrow->getTexture());

    // Removal goes by the plist name and must clear both the frames and the mark that the file is
    // loaded. If the mark stayed, a later load could be taken for done.
    cache.removeSpriteFramesFromFile("atlas.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("arrow.png"), nullptr);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("atlas.plist"));
}

// A frame stored turned in the atlas shows upright; a trimmed one keeps its place in its
// untrimmed box.
TEST_F(AtlasTest, RotatedAndTrimmedFramesDrawUpright)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBlack));
    Sprite* arrow = Sprite::createWithSpriteFrameName("arrow.png");
    // With a zero anchor the position is the lower left corner, so the sample points below can be
    // worked out directly.
    arrow->setAnchorPoint(Vec2::zero());
    arrow->setPosition(40, 40);
    arrow->setScale(5.0f); // 40 × 20 points
    scene->addChild(arrow);
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    trimmed->setAnchorPoint(Vec2::zero());
    trimmed->setPosition(100, 100);
    trimmed->setScale(4.0f);
    scene->addChild(trimmed);

    Image frame = draw(scene);
    EXPECT_EQ(arrow->getContentSize(), Size(8, 4));
    // The arrow covers x 40 to 80 and y 40 to 60, with 5 points per texel. Its top row is
    // therefore y 55 to 60, which is where the sample at 57 falls, and 62 is already outside.
    EXPECT_TRUE(near(pixel(frame, 45, 45), kBlue));    // bottom-left: left half
    EXPECT_TRUE(near(pixel(frame, 75, 45), kGreen));   // bottom-right: right half
    EXPECT_TRUE(near(pixel(frame, 45, 57), kWhite));   // the picture's top row
    EXPECT_TRUE(near(pixel(frame, 45, 62), kBlack));   // above the picture

    // 10 × 10 box, 4 × 4 picture centred then moved by (2, -1): texels 5..9 across, 2..6 up.
    EXPECT_EQ(trimmed->getContentSize(), Size(10, 10));
    // The half texels aim at texel centres, away from the edges. 5.5 and 2.5 give the point (122,
    // 110) in the first column and row of the picture; 8.5 and 5.5 lie in the last ones. The two
    // black samples sit one texel to the left and one below.
    EXPECT_TRUE(near(pixel(frame, 100 + 4 * 5.5f, 100 + 4 * 2.5f), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(pixel(frame, 100 + 4 * 8.5f, 100 + 4 * 5.5f), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(pixel(frame, 100 + 4 * 4.5f, 100 + 4 * 2.5f), kBlack));
    EXPECT_TRUE(near(pixel(frame, 100 + 4 * 5.5f, 100 + 4 * 1.5f), kBlack));
}

TEST_F(AtlasTest, Format3KeysAndAliasesAreRead)
{
    Texture2D* texture = solidTexture(16, 16, kWhite);
    VariantMap frame;
    frame["textureRect"] = "{{2,3},{4,5}}";
    frame["spriteOffset"] = "{1,-2}";
    frame["textureRotated"] = true;
    frame["spriteSourceSize"] = "{8,9}";
    frame["aliases"] = VariantList{Variant("other.png")};
    VariantMap frames;
    frames["a.png"] = frame;
    VariantMap broken;
    // The size has one number instead of two, so the rectangle cannot be read.
    broken["textureRect"] = "{{2,3},{4}}";
    frames["broken.png"] = broken;
    VariantMap outside;
    // Well formed, but 14 + 4 = 18 runs past the 16 texels of the texture. This entry uses the
    // other set of key names, so both sets occur in one dictionary.
    outside["frame"] = "{{14,0},{4,4}}";
    outside["offset"] = "{0,0}";
    outside["sourceSize"] = "{4,4}";
    frames["outside.png"] = outside;
    VariantMap plist;
    plist["frames"] = frames;

    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    // Bad entries are skipped and logged by name; they do not make the whole dictionary fail.
    ASSERT_TRUE(cache.addSpriteFramesWithDictionary(plist, texture, "memory"));
    SpriteFrame* a = cache.getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), Rect(2, 3, 4, 5));
    EXPECT_EQ(a->getOffset(), Vec2(1, -2));
    EXPECT_TRUE(a->isRotated());
    EXPECT_EQ(a->getOriginalSize(), Size(8, 9));
    // An alias leads to the same frame object, not to a copy.
    EXPECT_EQ(cache.getSpriteFrameByName("other.png"), a);
    EXPECT_EQ(cache.getSpriteFrameByName("broken.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_TRUE(logContains("broken.png"));
    EXPECT_TRUE(logContains("outside.png"));
}

TEST_F(AtlasTest, EncryptedAtlasLoadsWithTheRightKey)
{
    std::string path = writeEncryptedAtlas();
    setKey(kKey);
    // The second argument supplies the texture, so the rectangles come from the plist and the
    // pixels from the encrypted container.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist", path));
    SpriteFrame* red = SpriteFrameCache::getInstance().getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getTexture()->getImage().getPixel(3, 3), Color4B(255, 0, 0, 255));
    // A transparent texel is checked as well as a red one, to show that alpha survives the
    // container.
    EXPECT_EQ(red->getTexture()->getImage().getPixel(30, 14), Color4B(0, 0, 0, 0));
}

TEST_F(AtlasTest, WrongKeyOrDamageFailsWithOneClearLine)
{
    std::string path = writeEncryptedAtlas();
    // One bit differs, in the last part of the key, and that must be enough for the load to be
    // refused.
    setKey(TextureKey{kKey[0], kKey[1], kKey[2], kKey[3] ^ 1u});
    // Cleared so that the message checked below can only come from the load that follows.
    m_log.clear();
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist", path));
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(path), nullptr);
    EXPECT_TRUE(logContains("wrong atlas key"));
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("red.png"), nullptr);

    // The right key later still loads it (the failure was not cached).
    setKey(kKey);
    EXPECT_NE(TextureCache::getInstance().addImage(path), nullptr);
}

TEST_F(AtlasTest, ContainerRejectsDamagedAndForeignBytes)
{
    Image image(5, 3);
    image.setPixel(1, 1, Color4B(9, 8, 7, 200));
    const std::vector<std::uint8_t> good = encodeTextureContainer(image, kKey);
    std::optional<Image> decoded = decodeTextureContainer(good, kKey, "good");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->getPixel(1, 1), Color4B(9, 8, 7, 200));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a texture container"});
    cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 4), "damaged header"});
    std::vector<std::uint8_t> flipped = good;
    flipped.back() ^= 0x40;
    cases.push_back({"payload bit flipped", flipped, "wrong atlas key or damaged file"});
    std::vector<std::uint8_t> huge = good;
    huge[11] = 0x7f; // width far beyond any texture
    cases.push_back({"absurd width", huge, "damaged header"});
    std::vector<std::uint8_t> version = good;
    version[4] = 9;
    cases.push_back({"unknown version", version, "unsupported version"});
    // A stream holding one row more than the header's size, its checksum that of the rows the
    // header names: only the stream's end shows it.
    Image taller(5, 4);
    taller.setPixel(1, 1, Color4B(9, 8, 7, 200));
    std::vector<std::uint8_t> longer = encodeTextureContainer(taller, kKey);
    longer[12] = 3;
    const uLong firstRows = crc32(0L, taller.getData().data(), 5 * 3 * 4);
    for (int b = 0; b < 4; ++b)
        longer[24 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(firstRows >> (8 * b));
    cases.push_back({"stream longer than the picture", longer, "wrong atlas key or damaged file"});
    std::vector<std::uint8_t> shorter = good;
    shorter[12] = 4;
    cases.push_back({"stream shorter than the picture", shorter, "wrong atlas key or damaged file"});
    for (const Case& c : cases) {
        m_log.clear();
        EXPECT_FALSE(decodeTextureContainer(c.bytes, kKey, c.name)) << c.name;
        ASSERT_EQ(m_log.size(), 1u) << c.name;
        EXPECT_NE(m_log[0].find(c.logged), std::string::npos) << c.name << ": " << m_log[0];
    }
}

// A picture of several megabytes whose stream spans many pages (noise hardly compresses), of a
// size that is neither whole pages nor whole pieces of the decoder's: every pixel comes back, from
// the file's own bytes and from a copy; a damaged one is still refused with its line.
TEST_F(AtlasTest, LargeNoisyPictureComesBackExactly)
{
    Image image(1031, 1097);
    std::uint32_t state = 12345u;
    for (std::uint8_t& byte : image.getData()) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const std::vector<std::uint8_t> container = encodeTextureContainer(image, kKey);
    ASSERT_GT(container.size(), 4u * 1024 * 1024);

    std::optional<Image> fromCopy = decodeTextureContainer(container, kKey, "copy");
    ASSERT_TRUE(fromCopy);
    EXPECT_TRUE(fromCopy->getData() == image.getData());
    std::optional<Image> fromOwn = decodeTextureContainer(std::vector<std::uint8_t>(container), kKey, "own");
    ASSERT_TRUE(fromOwn);
    EXPECT_TRUE(fromOwn->getData() == image.getData());

    std::vector<std::uint8_t> damaged = container;
    damaged[damaged.size() - 64] ^= 0x01;
    m_log.clear();
    EXPECT_FALSE(decodeTextureContainer(std::move(damaged), kKey, "damaged"));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("wrong atlas key or damaged file"), std::string::npos) << m_log[0];
}

TEST_F(AtlasTest, EncryptedFileWithoutKeyAndBadKeyIndexAreRefused)
{
    // Writing the container does not put its key into the cache. This case needs to start with no
    // key set, so setKey is left out.
    std::string path = writeEncryptedAtlas();
    EXPECT_EQ(TextureCache::getInstance().addImage(path), nullptr);
    EXPECT_TRUE(logContains("no atlas key"));
    // Valid parts are 0 to 3. Index 4 must be refused without counting as a key, as the last check
    // shows.
    TextureCache::getInstance().setEncryptionKeyPart(4, 1u);
    EXPECT_TRUE(logContains("outside 0-3"));
    EXPECT_FALSE(TextureCache::getInstance().hasEncryptionKey());
}

TEST_F(AtlasTest, TextureCacheLoadsOnceAndRemovesByKey)
{
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* first = cache.addImage("atlas.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.addImage("atlas.png"), first);
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename("atlas.png");
    // The short name and the full path must lead to one cache entry; otherwise the same picture
    // would be held twice.
    EXPECT_EQ(cache.addImage(fullPath), first);
    EXPECT_EQ(cache.getTextureForKey("atlas.png"), first);
    cache.removeTextureForKey("atlas.png");
    // Removed by the short name but looked up by the full path, so an entry left under the other
    // spelling would be found. After the removal the old pointer is no longer used.
    EXPECT_EQ(cache.getTextureForKey(fullPath), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

// Stepped time: frames change exactly on their start times and the last frame stays.
TEST_F(AtlasTest, AnimateShowsEachFrameOnTime)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
    std::vector<SpriteFrame*> frames;
    for (int i = 1; i <= 3; ++i)
        frames.push_back(SpriteFrameCache::getInstance().getSpriteFrameByName("walk" + std::to_string(i) + ".png"));
    AnimationCache::getInstance().addAnimation(Animation::createWithSpriteFrames(frames, 0.1f), "walk");
    Animation* walk = AnimationCache::getInstance().getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.3f);

    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    scene->addChild(sprite);
    Director& director = Director::getInstance();
    director.runWithScene(scene);
    Animate* animate = Animate::create(walk);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    // Two passes of 0.3 s take 36 steps of 1/60 s. The loop below runs 40, so the last steps fall
    // after the action has ended.
    sprite->runAction(Repeat::create(animate, 2));

    // Takes one entry per matching frame, so a step that showed none of the three, or more than
    // one, would also spoil the comparison.
    std::vector<int> shown;
    for (int step = 0; step < 40; ++step) {
        director.step(1.0f / 60.0f);
        for (int i = 0; i < 3; ++i)
            if (sprite->isFrameDisplayed(frames[static_cast<std::size_t>(i)]))
                shown.push_back(i);
    }
    // A frame shows from its start time: the second frame from the sixth step (0.1 s), so the
    // first shows for five steps; then six steps per frame, two passes, and the last frame stays.
    std::vector<int> expected(5, 0);
    // The tail of the first pass and the head of the second: frames 1, 2, 0, 1 for six steps each.
    // With the 5 before and the 11 after, that makes 5 + 24 + 11 = 40 entries.
    for (int i : {1, 2, 0, 1})
        expected.insert(expected.end(), 6, i);
    expected.insert(expected.end(), 11, 2);
    EXPECT_EQ(shown, expected);
}

TEST_F(AtlasTest, AnimationLoopsAndRestoreOriginalFrame)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"));
    SpriteFrame* red = SpriteFrameCache::getInstance().getSpriteFrameByName("red.png");
    SpriteFrame* a = SpriteFrameCache::getInstance().getSpriteFrameByName("walk1.png");
    SpriteFrame* b = SpriteFrameCache::getInstance().getSpriteFrameByName("walk2.png");
    // The null frame must be dropped, leaving two. Two frames of 0.5 s in three loops last 3 s.
    Animation* animation = Animation::createWithSpriteFrames({a, b, nullptr}, 0.5f, 3);
    animation->setRestoreOriginalFrame(true);
    EXPECT_EQ(animation->getFrames().size(), 2u);

    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithSpriteFrame(red);
    scene->addChild(sprite);
    Director& director = Director::getInstance();
    director.runWithScene(scene);
    sprite->runAction(Animate::create(animation));
    director.step(0.25f);
    EXPECT_TRUE(sprite->isFrameDisplayed(a));
    director.step(0.5f); // 0.75: second frame of the first pass
    EXPECT_TRUE(sprite->isFrameDisplayed(b));
    director.step(0.5f); // 1.25: first frame of the second pass
    EXPECT_TRUE(sprite->isFrameDisplayed(a));
    // The total is now 3.25 s, past the end. With the restore flag set, the sprite returns to red
    // and not to the last frame of the animation.
    director.step(2.0f); // done after 3 s: back to the frame it had
    EXPECT_TRUE(sprite->isFrameDisplayed(red));
    // A finished action must also be taken off the sprite.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

} // namespace

namespace {

// Preloading side by side gives the very pictures addImage would, and addImage then finds them;
// a missing name, a damaged file and a wrong key are left alone, so that addImage still reports
// each of them, and nothing is cached for them.
TEST_F(AtlasTest, PreloadedImagesAreTheOnesAddImageWouldLoad)
{
    const std::string encrypted = writeEncryptedAtlas();
    const std::string damaged = (m_tempDir / "damaged.png").string();
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "not a picture";
    }
    setKey(kKey);
    TextureCache& cache = TextureCache::getInstance();
    cache.preloadImages({encrypted, "atlas.png", "missing.png", damaged, "atlas.png"});
    EXPECT_EQ(cache.getTextureCount(), 2u);
    Texture2D* preloaded = cache.getTextureForKey(encrypted);
    ASSERT_NE(preloaded, nullptr);
    EXPECT_EQ(cache.addImage(encrypted), preloaded);
    EXPECT_EQ(preloaded->getImage().getPixel(3, 3), Color4B(255, 0, 0, 255));
    Texture2D* plain = cache.getTextureForKey("atlas.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(cache.addImage("atlas.png"), plain);

    cache.removeAllTextures();
    Texture2D* loadedAlone = cache.addImage("atlas.png");
    ASSERT_NE(loadedAlone, nullptr);
    EXPECT_EQ(loadedAlone->getImage().getData(), plain->getImage().getData());

    m_log.clear();
    cache.removeAllTextures();
    setKey(TextureKey{kKey[0], kKey[1], kKey[2], kKey[3] ^ 1u});
    cache.preloadImages({encrypted});
    EXPECT_EQ(cache.getTextureForKey(encrypted), nullptr);
    EXPECT_EQ(cache.addImage(damaged), nullptr);
    EXPECT_TRUE(logContains("damaged.png"));
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_TRUE(logContains("missing.png"));
}

} // namespace

namespace {

// Once the renderer holds a file's picture the texture lets its pixels go; whoever reads them
// later (a second renderer, a photo cut from the texture) gets the same ones read again, and a
// file that went away meanwhile leaves an empty picture and a log line rather than garbage. A
// picture made in memory has nothing to read again and keeps its pixels.
TEST_F(AtlasTest, PixelsOfAFileGoOnceDrawnAndAreReadAgainWhenNeeded)
{
    const std::string encrypted = writeEncryptedAtlas();
    setKey(kKey);
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* texture = cache.addImage(encrypted);
    ASSERT_NE(texture, nullptr);
    const std::vector<std::uint8_t> pixels = texture->getImage().getData();
    const std::size_t liveBefore = Texture2D::getLiveTextureBytes();
    Texture2D* inMemory = cache.addImage(texture->getImage(), "made-here");
    ASSERT_NE(inMemory, nullptr);
    EXPECT_EQ(Texture2D::getLiveTextureBytes(), liveBefore + pixels.size());

    auto sceneOf = [](Texture2D* shown) {
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(shown);
        sprite->setAnchorPoint(Vec2::zero());
        scene->addChild(sprite);
        return scene;
    };
    const Image first = draw(sceneOf(texture));
    EXPECT_FALSE(texture->hasPixelsInMemory());
    EXPECT_EQ(texture->getPixelsWide(), inMemory->getPixelsWide());
    EXPECT_EQ(Texture2D::getLiveTextureBytes(), liveBefore + pixels.size());
    (void)draw(sceneOf(inMemory));
    EXPECT_TRUE(inMemory->hasPixelsInMemory());

    (void)draw(sceneOf(texture));
    std::unique_ptr<SdlRenderer> second = SdlRenderer::createHeadless(kSide, kSide);
    ASSERT_TRUE(second);
    EXPECT_EQ(captureNode(*second, Director::getInstance().getRunningScene()).getData(), first.getData());
    EXPECT_FALSE(texture->hasPixelsInMemory());
    EXPECT_EQ(texture->getImage().getData(), pixels);

    texture->releasePixels();
    std::filesystem::remove(encrypted);
    m_log.clear();
    EXPECT_TRUE(texture->getImage().isEmpty());
    EXPECT_TRUE(logContains("could not be read again"));
}

} // namespace
