// Checks the resource tree the build generates (res/ beside the executables): every picture,
// frame and sound that the master data, the layouts and the code name must be there, and the
// encrypted atlases must load through the engine with the settings' key and draw what was painted.
#include "Canvas.h"
#include "CatAnimation.h"
#include "CatPainter.h"

#include "data/GameData.h"
#include "protocol/Settings.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Root of the generated tree, fixed when the tests are compiled. The helpers open files under it
// directly, while the engine gets it as its only search path.
const std::string kRes = std::string(NYAMORI_BINARY_DIR) + "/res";

// Base names without an extension: loadAtlases adds ".plist" for the frame list and ".pvr.ccz" for
// the texture. The array order is the loading order.
const char* const kAtlases[] = {"pack1", "pack2", "cats/cat1", "cats/cat2", "friend/friends1"};

// The pattern must hold exactly one %d, because snprintf trusts it to match the arguments. A
// result longer than 127 characters would be cut off, not written past the buffer.
std::string format(const char* pattern, int a)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

std::string format(const char* pattern, int a, int b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// The text comes first and the number second, so the pattern needs %s before %d, as in
// "%s_a%d.png".
std::string format(const char* pattern, const std::string& s, int a)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, s.c_str(), a);
    return buffer;
}

// Reads a master data table straight from disk, so it needs no search path set in the engine. A
// table that cannot be parsed gives an empty list instead of a failure; loops over it then add no
// names, and the frame test guards against that with a minimum count.
engine::VariantList table(const std::string& name)
{
    std::ifstream in(kRes + "/data-ja/" + name, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<engine::Variant> root = engine::parsePlist(bytes);
    return root ? root->asList() : engine::VariantList{};
}

// A missing key reads as 0, so a record without "animation_pattern" falls into the default branch
// in dataFrames.
int number(const engine::VariantMap& record, const char* key)
{
    auto it = record.find(key);
    return it == record.end() ? 0 : it->second.asInt();
}

// A missing key gives an empty text. The name built from it then lacks that part and shows up as a
// missing frame or file.
std::string text(const engine::VariantMap& record, const char* key)
{
    auto it = record.find(key);
    return it == record.end() ? std::string() : it->second.asString();
}

// Frames the code asks the sprite-frame cache for by fixed name (animations built at start-up,
// the field's sprites, the gacha, the eating effect, the login bonus).
std::vector<std::string> fixedFrames()
{
    std::vector<std::string> names;
    // Both ends are included: from 1 to 5 gives five names.
    auto range = [&names](const char* pattern, int from, int to) {
        for (int i = from; i <= to; ++i)
            names.push_back(format(pattern, i));
    };
    range("fish_s%d.png", 1, 5);
    range("fish_g%d.png", 1, 5);
    range("loading_accounting%d.png", 1, 9);
    range("lure%d.png", 1, 6);
    range("nyacha_lure%d.png", 1, 6);
    range("signal%d.png", 1, 2);
    range("sao%d.png", 1, 7);
    range("sao1_%d.png", 1, 4);
    // The 0 before %d is a literal character, not a width: the names run from icon_water01.png to
    // icon_water04.png.
    range("icon_water0%d.png", 1, 4);
    range("water%d.png", 1, 8);
    range("kage%d.png", 1, 4);
    range("kirakira%d.png", 1, 6);
    range("nyacha_sao%d.png", 1, 8);
    range("mogu%d.png", 1, 2);
    range("mogu%d_zh.png", 1, 2);
    // Nine names, from neko1_come1.png to neko3_come3.png.
    for (int kind = 1; kind <= 3; ++kind)
        for (int k = 1; k <= 3; ++k)
            names.push_back(format("neko%d_come%d.png", kind, k));
    names.push_back("neko_come1.png");
    names.push_back("obj_money2.png");
    return names;
}

// Frames named through the master data and the game's own name builders.
std::vector<std::string> dataFrames()
{
    std::vector<std::string> names;
    for (const engine::Variant& value : table("cats.plist")) {
        const engine::VariantMap& cat = value.asMap();
        const int id = number(cat, "id");
        const std::string file = text(cat, "filename");
        names.push_back(tama::GameData::getCatImageName(cat));
        // Three sample moods, so that icon names which depend on the mood are asked for at a high,
        // a middle and a low value.
        for (int mood : {100, 50, 10})
            names.push_back(tama::GameData::getCatIconImageName(cat, mood));
        // The frames each animation pattern plays: 1 washes with 1-5, 2 sips with 1-7,
        // 4 salutes with 8-12 and hops with 13-15.
        int last = number(cat, "frame_number");
        // The pattern can only raise the count taken from the record. With a frame_number of 4,
        // pattern 2 gives 7; with a frame_number of 9 it stays 9.
        switch (number(cat, "animation_pattern")) {
        case 1: last = std::max(last, 5); break;
        case 2: last = std::max(last, 7); break;
        case 4: last = std::max(last, 15); break;
        default: break;
        }
        for (int k = 1; k <= last; ++k)
            names.push_back(format("%s_a%d.png", file, k));
        for (int k = 1; k <= 4; ++k)
            names.push_back(format("%s_b%d.png", file, k));
        // Kitten frames are named by the cat's id, whereas the _a and _b frames above use its
        // filename. The spellings "coneco" and "coneko" both occur and must match the atlas names
        // exactly.
        for (int k = 1; k <= 2; ++k)
            names.push_back(format("coneco%d_a%d.png", id, k));
        names.push_back(format("birth_coneko%d.png", id));
        names.push_back(format("husen_coneko%d.png", id));
    }
    // A kitty id equal to a cat id repeats a name from the loop above. The names are only looked
    // up one by one, so a repeat costs a second lookup and nothing else.
    for (const engine::Variant& value : table("kitties.plist"))
        names.push_back(format("birth_coneko%d.png", number(value.asMap(), "id")));
    for (const engine::Variant& value : table("friends.plist"))
        names.push_back(tama::GameData::getFriendImageName(value.asMap()));
    for (const engine::Variant& value : table("themes.plist"))
        names.push_back("banner_" + text(value.asMap(), "filename") + ".png");
    return names;
}

// Image files the screens load by path.
std::vector<std::string> imageFiles()
{
    std::vector<std::string> files = {
        "splash.png", "button_go_review.png", "cats/no_picture.png", "common/button_x.png",
        "common/gauge_nushi_on.png", "common/marker_shooting.png", "common/new.png", "common/obj_money1.png",
        "common/obj_money2.png", "common/shooting_space.png", "friend/popup_nushi01.png", "friend/popup_nushi02.png",
        "friend/popup_nushi03.png", "house/gauge_exp_off.png", "house/gauge_exp_on.png", "house/gehu.png",
        "house/gohan.png", "house/iki.png", "house/mm.png", "login_bonus/bonus1.png", "login_bonus/bonus2.png",
        "main/button_skip.png", "main/label_in_event.png", "main/new_oshirase.png", "main/popup_nushi.png",
        "main/popup_seisoku.png", "main/landing/list_rare1_2.png", "main/landing/rare1_2.png",
        "main/landing/popup_nushi_rare1_2.png", "main/landing/popup_nushi_rare3_4.png",
        "main/landing/popup_nushi_rare5.png", "main/landing/radiation_rare3_4.png", "main/landing/radiation_rare5.png",
        "map/cloud1.png", "map/cloud2.png", "map/marker_off.png", "map/marker_on.png", "setting/on.png",
        "setting/off.png", "theme/banner_bg_no.png", "ecology/noco_parameter_rare1_2.png",
        "ecology/noco_parameter_rare3.png", "ecology/noco_parameter_rare4.png", "ecology/noco_parameter_rare5.png",
    };
    // Starts at 3 because rarities 1 and 2 share one picture, listed above as list_rare1_2.png and
    // rare1_2.png.
    for (int rare = 3; rare <= 5; ++rare) {
        files.push_back(format("main/landing/list_rare%d.png", rare));
        files.push_back(format("main/landing/rare%d.png", rare));
    }
    for (int rare = 1; rare <= 5; ++rare)
        files.push_back(tama::GameData::getStarFilename(rare));
    for (int row = 1; row <= 3; ++row) {
        files.push_back(format("main/field%d.png", row));
        files.push_back(format("main/marker%d.png", row));
    }
    for (int step = 1; step <= 10; ++step)
        files.push_back(format("help/garden/help%d.png", step));
    for (int step = 1; step <= 5; ++step)
        files.push_back(format("help/house/help%d.png", step));
    // The help books in Chinese and English; the album's pieces the code names itself.
    for (const char* language : {"tc", "sc", "en"}) {
        // Only the tail goes through format, which has no overload for a leading text and a
        // directory; the language is joined in front. With the five house pages below this makes
        // fifteen files per language.
        for (int step = 1; step <= 10; ++step)
            files.push_back(std::string("help/garden/") + language + format("/help%d.png", step));
        for (int step = 1; step <= 5; ++step)
            files.push_back(std::string("help/house/") + language + format("/help%d.png", step));
    }
    files.push_back("cats/no_picture.png");
    // Each item needs two pictures of the same name, the plain one and the one under "highlight".
    for (const engine::Variant& value : table("items.plist")) {
        files.push_back("items/" + text(value.asMap(), "filename") + ".png");
        files.push_back("items/highlight/" + text(value.asMap(), "filename") + ".png");
    }
    for (const engine::Variant& value : table("spots.plist"))
        files.push_back(format("main/bg/spot%d.png", number(value.asMap(), "id")));
    return files;
}

// Paths relative to the resource root; the sounds lie directly in it.
const char* const kSounds[] = {"bgm_all.mp3", "decision.mp3", "return.mp3", "rod_swing.mp3", "rod_land.mp3", "cat1.mp3",
                               "cat2.mp3", "camera.mp3", "friend_ok.mp3", "friend_no.mp3", "login_bonus.mp3"};

// Every text ending in ".png" anywhere in a layout file.
void collectPictures(const engine::Variant& value, std::set<std::string>& out)
{
    switch (value.getType()) {
    case engine::Variant::Type::String: {
        const std::string& s = value.asString();
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0)
            out.insert(s);
        break;
    }
    case engine::Variant::Type::Map:
        for (const auto& [key, child] : value.asMap())
            collectPictures(child, out);
        break;
    case engine::Variant::Type::List:
        for (const engine::Variant& child : value.asList())
            collectPictures(child, out);
        break;
    default:
        break;
    }
}

// Gives each test a fresh director with a headless renderer, the generated tree as search path and
// the atlas key. These settings live in engine singletons that outlast the test, so TearDown has
// to undo them.
class AssetTreeTest : public ::testing::Test {
protected:
    // The output is as large as one cat frame, so such a frame fills it and smaller pictures leave
    // a margin around them.
    static constexpr int kSide = assetgen::CatPainter::kFrameSize;

    void SetUp() override
    {
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        // The design size equals the renderer's size, so one point is one pixel and the drawn
        // output can be compared with painted pixels directly.
        director.setDesignResolutionSize(kSide, kSide, engine::ResolutionPolicy::ShowAll);
        m_renderer = engine::SdlRenderer::createHeadless(kSide, kSide);
        ASSERT_TRUE(m_renderer);
        // The director gets a plain pointer while m_renderer keeps ownership, so the renderer must
        // outlive the director's use of it.
        director.setRenderer(m_renderer.get());
        engine::FileUtils::getInstance().setSearchPaths({kRes});
        tama::Settings& settings = tama::Settings::getInstance();
        // The key parts come from these settings, so the file has to be loaded before they are
        // read. A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(settings.loadFromFile(kRes + "/settings.json"));
        const auto key = settings.getAtlasKeyParts();
        // All four parts have to be in place before an atlas is loaded, because its texture is
        // encrypted.
        for (int i = 0; i < 4; ++i)
            engine::TextureCache::getInstance().setEncryptionKeyPart(i, key[static_cast<std::size_t>(i)]);
    }

    void TearDown() override
    {
        // The director goes first, since it still holds the pointer to the renderer destroyed on
        // the next line.
        engine::Director::getInstance().reset();
        m_renderer.reset();
        // Frames and textures are cached for the whole process; emptying both caches makes the
        // next test load them again under its own renderer.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::TextureCache::getInstance().clearEncryptionKey();
        engine::FileUtils::getInstance().setSearchPaths({});
    }

    // Loads the atlases in the start-up's order, each with its encrypted texture.
    void loadAtlases()
    {
        for (const char* atlas : kAtlases) {
            const std::string name = atlas;
            // On a failure the atlas name is printed and this helper returns at once, leaving the
            // later atlases unloaded.
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(name + ".plist", name + ".pvr.ccz"))
                << name;
        }
    }

    // Checks the disk directly, without the engine's search. A directory of that name does not
    // count.
    static bool exists(const std::string& relative) { return std::filesystem::is_regular_file(kRes + "/" + relative); }

    std::unique_ptr<engine::SdlRenderer> m_renderer;
};

TEST_F(AssetTreeTest, EveryFrameTheGameAsksForIsInTheAtlases)
{
    loadAtlases();
    std::vector<std::string> names = fixedFrames();
    for (const std::string& name : dataFrames())
        names.push_back(name);
    // Guards against a test that passes because it checked almost nothing. The fixed names make up
    // only 89, so if the large tables came back empty the count would stay far below 900.
    ASSERT_GT(names.size(), 900u);
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (name.empty() || !engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name))
            missing.push_back(name.empty() ? "(an empty name)" : name);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " frames missing, the first: " << missing.front();
}

TEST_F(AssetTreeTest, EveryImageFileAndSoundExistsAndDecodes)
{
    for (const std::string& file : imageFiles()) {
        ASSERT_TRUE(exists(file)) << file;
        // Reads through the engine's search path, as opposed to the direct check above, so the
        // file must also be found by its relative name.
        std::optional<std::vector<std::uint8_t>> bytes = engine::FileUtils::getInstance().getDataFromFile(file);
        ASSERT_TRUE(bytes) << file;
        std::optional<engine::Image> image = engine::Image::decode(*bytes, file);
        ASSERT_TRUE(image) << file;
        EXPECT_FALSE(image->isEmpty()) << file;
    }
    for (const char* sound : kSounds) {
        ASSERT_TRUE(exists(sound)) << sound;
        std::optional<std::vector<std::uint8_t>> bytes = engine::FileUtils::getInstance().getDataFromFile(sound);
        // The size check rules out a mere stub and also makes the two byte accesses below valid.
        ASSERT_TRUE(bytes && bytes->size() > 1000) << sound;
        // An MPEG audio frame header (11 sync bits) starts the stream.
        EXPECT_EQ((*bytes)[0], 0xff) << sound;
        // The first byte gives eight of the sync bits; the mask 0xe0 keeps the top three of the
        // second and ignores the rest. A file that opens with a text tag instead of a frame would
        // fail here.
        EXPECT_EQ((*bytes)[1] & 0xe0, 0xe0) << sound;
    }
}

TEST_F(AssetTreeTest, EveryPictureALayoutNamesExists)
{
    // A layout may name an atlas frame as well as a file, so both places are searched below and
    // the atlases must be loaded first.
    loadAtlases();
    const std::filesystem::path layouts = kRes + "/layouts";
    if (!std::filesystem::is_directory(layouts))
        GTEST_SKIP() << "no layouts in the resource tree yet";
    // A set, so a picture named by several layouts is checked and reported once.
    std::set<std::string> pictures;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(layouts)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Picture names are plain texts in the layout: pick out every quoted text ending in .png.
        for (std::size_t end = json.find(".png\""); end != std::string::npos; end = json.find(".png\"", end + 1)) {
            // "end" is the position of the dot, and the search runs back from it to the opening
            // quote. For "a/b.png" with that quote at 10, the dot is at 14 and the length is 14 +
            // 4 - 10 - 1 = 7, the name without its quotes.
            const std::size_t begin = json.rfind('"', end);
            if (begin != std::string::npos)
                pictures.insert(json.substr(begin + 1, end + 4 - begin - 1));
        }
    }
    std::vector<std::string> missing;
    for (const std::string& picture : pictures)
        if (!exists(picture) && !engine::SpriteFrameCache::getInstance().getSpriteFrameByName(picture))
            missing.push_back(picture);
    EXPECT_TRUE(missing.empty()) << missing.size() << " pictures named by layouts are missing, the first: " << missing.front();
}

TEST_F(AssetTreeTest, AtlasFramesDrawWhatWasPainted)
{
    // Trimmed, offset and (for some) rotated frames must come back as the painter drew them:
    // a plain frame, an icon and a kitty, all drawn centred through a sprite.
    loadAtlases();
    // Pairs an atlas frame with the code that paints the same picture afresh. The lambdas capture
    // nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        std::string frame;
        int side;
        void (*paint)(cairo_t*);
    };
    // The look inside each lambda must belong to the cat in the frame name, and the side must be
    // the size the painter uses for that kind of picture.
    const Case cases[] = {
        {"cat01_a1.png", assetgen::CatPainter::kFrameSize,
         [](cairo_t* cr) {
             assetgen::CatPainter(assetgen::catLookFor(1, 1)).paintCat(cr, assetgen::CatAnimation::idlePose(assetgen::catLookFor(1, 1), 0, 4, 1));
         }},
        {"icon01_1.png", assetgen::CatPainter::kIconSize,
         [](cairo_t* cr) { assetgen::CatPainter(assetgen::catLookFor(1, 1)).paintIcon(cr, assetgen::CatAnimation::iconPose(1)); }},
        {"icon02_1.png", assetgen::CatPainter::kIconSize,
         [](cairo_t* cr) { assetgen::CatPainter(assetgen::catLookFor(2, 1)).paintIcon(cr, assetgen::CatAnimation::iconPose(1)); }},
    };
    int rotated = 0;
    for (const Case& c : cases) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(c.frame);
        ASSERT_TRUE(frame) << c.frame;
        // The original size is that of the picture before trimming, so it must equal the painter's
        // side even if the atlas stores a smaller cut.
        EXPECT_EQ(frame->getOriginalSize().width, c.side) << c.frame;
        rotated += frame->isRotated() ? 1 : 0;
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
        // Centred in the output, the picture starts at (kSide - side) / 2 on both axes; the
        // comparison below relies on that offset.
        sprite->setPosition(engine::Vec2(kSide / 2.0f, kSide / 2.0f));
        scene->addChild(sprite);
        engine::Director& director = engine::Director::getInstance();
        // Only the first case starts the director; the later ones replace the scene already
        // running.
        if (director.getRunningScene())
            director.replaceScene(scene.get());
        else
            director.runWithScene(scene.get());
        // Draws one frame without letting time pass; it has to come before readOutput, which reads
        // what was drawn.
        director.step(0.0f);
        const engine::Image drawn = m_renderer->readOutput();

        assetgen::Canvas canvas(c.side, c.side);
        c.paint(canvas.cr());
        // Straight colours are not yet multiplied by alpha, so the loop below does this itself to
        // get the colour as it looks over black.
        const std::vector<std::uint8_t> painted = canvas.toBitmap().toStraightRgba();
        // The output is the picture over black: compare colours on a grid (texel edges and
        // filtering may differ a little).
        const int left = (kSide - c.side) / 2;
        int compared = 0;
        int off = 0;
        // Leaves out two pixels at each border and takes every sixth pixel in both directions.
        for (int y = 2; y < c.side - 2; y += 6) {
            for (int x = 2; x < c.side - 2; x += 6) {
                // Four bytes per pixel, row by row; the alpha is the fourth.
                const std::size_t at = (static_cast<std::size_t>(y) * c.side + x) * 4;
                const engine::Color4B actual = drawn.getPixel(left + x, left + y);
                const int alpha = painted[at + 3];
                const int got[3] = {actual.r, actual.g, actual.b};
                ++compared;
                for (int channel = 0; channel < 3; ++channel) {
                    // A painted 200 with alpha 128 becomes 200 * 128 / 255 = 100 over black, so
                    // drawn values from 52 to 148 pass.
                    if (std::abs(painted[at + static_cast<std::size_t>(channel)] * alpha / 255 - got[channel]) > 48) {
                        ++off;
                        // One channel is enough to mark the sample; leaving the loop keeps it from
                        // being counted more than once.
                        break;
                    }
                }
            }
        }
        // The exact opposite of the check below, so a picture is saved for inspection only when
        // that check fails. With a side of 100 there are 16 * 16 = 256 samples, and 256 / 12 gives
        // 21, so at most 20 may differ.
        if (off >= compared / 12)
            (void)drawn.savePng(std::string(NYAMORI_BINARY_DIR) + "/art/drawn-" + c.frame);
        EXPECT_LT(off, compared / 12) << c.frame << ": " << off << " of " << compared << " samples differ";
    }
    // Without a turned frame among the cases, the test would say nothing about drawing rotated
    // frames. Which frames are turned depends on the packing, so the cases may need changing when
    // the atlases do.
    EXPECT_GE(rotated, 1) << "no rotated frame among the cases: pick one that the packer turned";
}

} // namespace
