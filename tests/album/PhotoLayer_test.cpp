/*
 * Checks the popups shown after taking a picture, the delete confirmation and the choice of file
 * names. The smaller preview saves a crop into the cat's album; the large one hands the whole
 * screen to the host's gallery and then deletes its own file. Each opener registers the reader,
 * writes an image, loads the layout and sets the close hook and texture, after which a test
 * answers yes or no and compares labels, files, user data and host calls. A save of the smaller
 * preview is reported a frame later, so tests step before they look.
 */
#include "AlbumFixture.h"

#include "album/PhotoDeleteConfirmLayer.h"
#include "album/PhotoFileName.h"
#include "album/PhotoLargeLayer.h"
#include "album/PhotoLayer.h"
#include "data/Localization.h"

#include <engine/core/Clock.h>
#include <engine/io/FileUtils.h>
#include <engine/render/Sprite.h>
#include <engine/render/TextureCache.h>
#include <engine/ui/Text.h>

#include <host/HostMethods.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

namespace {

constexpr int kCat = 3;

// The unnamed namespace keeps this helper and the next apart from those of the same name in the
// other album tests.
std::string textOf(const engine::Node* layer, const char* name)
{
    const auto* text = dynamic_cast<const engine::ui::Text*>(layer->findChildRecursive(name));
    return text ? text->getString() : "<no text>";
}

bool isShown(const engine::Node* layer, const char* name)
{
    const engine::Node* node = layer->findChildRecursive(name);
    return node && node->isVisible();
}

class PhotoLayerTest : public AlbumFixture {
protected:
    // A framed preview of a 100 x 80 crop of a screen image, for the cat, with a close hook that
    // counts its calls.
    PhotoLayer* openPreview()
    {
        // Has to come before the layout is loaded, because the loader builds the popup's own class
        // through its registered reader; without it the cast in addLayout() would have no
        // PhotoLayer to return.
        PhotoLayer::registerReader();
        const std::string screen = writePhoto("screen.png", 640, 1136);
        PhotoLayer* preview = addLayout<PhotoLayer>("house/PhotoLayer.csb");
        if (!preview)
            return nullptr;
        preview->setCallback([this] { ++closeCalls; });
        preview->setCatId(kCat);
        // The crop is much smaller than the 640 x 1136 image, so the size of the saved file shows
        // whether the crop was used.
        preview->setTexture(engine::TextureCache::getInstance().addImage(screen), engine::Rect(200, 300, 100, 80));
        return preview;
    }

    // Presses yes and lets the save report back.
    void saveWithYes(PhotoLayer* preview)
    {
        // This only starts the save; the preview counts as saving until the frame that follows.
        preview->yesAction();
        step();
    }

    // Counts over every preview opened in one test, since all their hooks add to this field.
    int closeCalls = 0;
};

TEST_F(PhotoLayerTest, SavingGoesFromAskingToSavedAndKeepsTheCropInTheAlbum)
{
    PhotoLayer* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(textOf(preview, "TextLabel"), Localization::getText(3));
    EXPECT_TRUE(isShown(preview, "YesButton"));
    EXPECT_TRUE(isShown(preview, "NoButton"));
    EXPECT_FALSE(isShown(preview, "TwitterButton"));
    EXPECT_FALSE(isShown(preview, "CloseButton"));

    preview->yesAction();
    EXPECT_TRUE(preview->isSaving());
    // If this second press started another save, the album below would list two names instead of
    // one.
    preview->yesAction(); // ignored while saving
    step();

    EXPECT_FALSE(preview->isSaving());
    EXPECT_TRUE(preview->isSaved());
    // The name is built from the clock's whole seconds, so the test can work it out from the
    // fixture's start time.
    const std::string name = tama::PhotoFileName::format(static_cast<long>(kStartTime));
    EXPECT_EQ(userData->getPhotos(kCat), std::vector<std::string>{name});
    EXPECT_EQ(preview->getPath(), m_directory + name);
    // The file is read back and decoded, which proves that a whole picture was written and that it
    // has the crop's 100 x 80 pixels.
    const auto bytes = engine::FileUtils::getInstance().getDataFromFile(m_directory + name);
    ASSERT_TRUE(bytes);
    const std::optional<engine::Image> saved = engine::Image::decode(*bytes, name);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getWidth(), 100);
    EXPECT_EQ(saved->getHeight(), 80);
    EXPECT_EQ(textOf(preview, "TextLabel"), Localization::getText(5));
    EXPECT_FALSE(isShown(preview, "YesButton"));
    EXPECT_FALSE(isShown(preview, "NoButton"));
    EXPECT_TRUE(isShown(preview, "TwitterButton"));
    EXPECT_TRUE(isShown(preview, "CloseButton"));
    // Saving alone leaves the popup open for sharing; the hook waits for close().
    EXPECT_EQ(closeCalls, 0);

    preview->close();
    EXPECT_EQ(closeCalls, 1);
    // The popup needs some frames to leave the scene, although the hook has already run.
    stepSeconds(0.2);
    EXPECT_EQ(scene->findChildRecursive("PhotoLayer"), nullptr);
}

TEST_F(PhotoLayerTest, NoRemovesThePopupWithoutTheCloseHook)
{
    PhotoLayer* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // Declining leaves by another way than close(): the popup goes, but the hook stays silent and
    // the album stays empty.
    preview->noAction();
    stepSeconds(0.2);
    EXPECT_EQ(scene->findChildRecursive("PhotoLayer"), nullptr);
    EXPECT_EQ(closeCalls, 0);
    EXPECT_TRUE(userData->getPhotos(kCat).empty());
}

TEST_F(PhotoLayerTest, TheButtonsOfTheLayoutDriveTheFlowOnRelease)
{
    PhotoLayer* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // The tap's own frame follows the release that starts the save; the extra step gives the
    // report time to arrive.
    tap(centreOf(preview->findChildRecursive("YesButton")));
    step();
    ASSERT_TRUE(preview->isSaved());
    tap(centreOf(preview->findChildRecursive("TwitterButton")));
    ASSERT_EQ(host->getCallCount("share"), 1u);
    const platform::HostCallRecord call = host->getCallsTo("share").front();
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(call.args[0]), Localization::getText(20));
    EXPECT_EQ(std::get<std::string>(call.args[1]), preview->getPath());
    EXPECT_EQ(closeCalls, 0);

    // The tweet's end closes the popup as close does.
    host->sendToGame(platform::game_natives::kOnTweeted.name, platform::game_natives::kOnTweeted.signature);
    // The message from the host takes effect in the next frame, so the count is read only after
    // it.
    step();
    EXPECT_EQ(closeCalls, 1);
}

TEST_F(PhotoLayerTest, TwoPhotosInTheSameSecondGetTheirOwnFiles)
{
    PhotoLayer* first = openPreview();
    ASSERT_NE(first, nullptr);
    saveWithYes(first);
    PhotoLayer* second = openPreview();
    ASSERT_NE(second, nullptr);
    // Only a few frames of 1/60 s lie between the two saves, so both ask for the same second. The
    // second finds that name taken and gets the following one.
    saveWithYes(second);

    const long now = static_cast<long>(kStartTime);
    EXPECT_EQ(userData->getPhotos(kCat),
              (std::vector<std::string>{tama::PhotoFileName::format(now), tama::PhotoFileName::format(now + 1)}));
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(m_directory + tama::PhotoFileName::format(now)));
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(m_directory + tama::PhotoFileName::format(now + 1)));
}

TEST_F(PhotoLayerTest, AFullAlbumRefusesTheThirtyFirstPhoto)
{
    const std::vector<std::string> thirty = givePhotos(kCat, 30);
    PhotoLayer* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    saveWithYes(preview);
    // The list is compared whole: the new photo is refused, and no older one is pushed out to make
    // room.
    EXPECT_EQ(userData->getPhotos(kCat), thirty);

    // After one is deleted there is room again.
    userData->deletePhoto(kCat, thirty.front());
    PhotoLayer* again = openPreview();
    ASSERT_NE(again, nullptr);
    saveWithYes(again);
    // 30 - 1 + 1 = 30, with the new photo at the end of the list.
    EXPECT_EQ(userData->getPhotos(kCat).size(), 30u);
    EXPECT_EQ(userData->getPhotos(kCat).back(), tama::PhotoFileName::format(static_cast<long>(kStartTime)));
}

TEST_F(PhotoLayerTest, AMissingSaveLeavesThePopupAskingSoYesCanBeTriedAgain)
{
    PhotoLayer* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    // Plays the report of a save whose file does not exist. The preview looks for the file before
    // it counts the photo as saved, so it goes on asking and adds nothing to the album.
    preview->onPhotoSaved(m_directory + "gone.png");
    EXPECT_FALSE(preview->isSaved());
    EXPECT_TRUE(isShown(preview, "YesButton"));
    EXPECT_TRUE(userData->getPhotos(kCat).empty());
    saveWithYes(preview);
    EXPECT_TRUE(preview->isSaved());
}

TEST(PhotoFileName, ATakenSecondMovesOnToTheNextFreeOne)
{
    struct Case {
        std::vector<std::string> taken;
        std::string expected;
    };
    // The last case has a gap: 0 and 1 are taken, 2 is free and 3 is taken. The result is the
    // first free second, not the one after the highest.
    const Case cases[] = {
        {{}, "1798020000.png"},
        {{"1798020000.png"}, "1798020001.png"},
        {{"1798020000.png", "1798020001.png", "1798020003.png"}, "1798020002.png"},
    };
    for (const Case& c : cases) {
        const std::string name = tama::PhotoFileName::next(1798020000L, [&](const std::string& candidate) {
            return std::find(c.taken.begin(), c.taken.end(), candidate) != c.taken.end();
        });
        EXPECT_EQ(name, c.expected);
    }
    // When every candidate is taken the search still ends, and an empty name reports that there is
    // none.
    EXPECT_EQ(tama::PhotoFileName::next(5, [](const std::string&) { return true; }), "");
}

// Builds on the smaller preview's fixture for its close counter, but opens the large popup.
class PhotoLargeLayerTest : public PhotoLayerTest {
protected:
    // Other heights get a file name of their own, so pictures of different sizes never share a
    // path and with it a cached texture.
    PhotoLargeLayer* openLarge(int height = 1136)
    {
        PhotoLargeLayer::registerReader();
        screen = writePhoto(height == 1136 ? "screen.png" : "cats_house_" + std::to_string(height) + ".png", 640, height);
        PhotoLargeLayer* preview = addLayout<PhotoLargeLayer>("house/PhotoLargeLayer.csb");
        if (!preview)
            return nullptr;
        preview->setCallback([this] { ++closeCalls; });
        preview->setPath(screen);
        // The default Rect gives no crop, unlike the smaller preview.
        preview->setTexture(engine::TextureCache::getInstance().addImage(screen), engine::Rect());
        return preview;
    }

    // Path of the picture written last, kept so that tests can check whether the popup deleted it.
    std::string screen;
};

TEST_F(PhotoLargeLayerTest, YesCopiesTheScreenToThePicturesAndCloseDeletesIt)
{
    PhotoLargeLayer* preview = openLarge();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(textOf(preview, "TextLabel"), Localization::getText(4));
    const engine::Node* photo = preview->findChildRecursive("LargePhoto");
    ASSERT_NE(photo, nullptr);
    EXPECT_FLOAT_EQ(photo->getScaleX(), PhotoLargeLayer::kPhotoScale);

    preview->yesAction();
    ASSERT_EQ(host->getCallCount("addImageToGallery"), 1u);
    EXPECT_EQ(std::get<std::string>(host->getCallsTo("addImageToGallery").front().args[0]), screen);
    // Saved at once, with no frame in between, because the copy is handed to the host; the cat's
    // album is not touched.
    EXPECT_TRUE(preview->isSaved());
    EXPECT_EQ(textOf(preview, "TextLabel"), Localization::getText(6));
    EXPECT_TRUE(userData->getPhotos(kCat).empty());

    preview->close();
    EXPECT_EQ(closeCalls, 1);
    // The screen file served only the popup: closing removes it from the disk and its texture from
    // the cache, also without waiting for a frame.
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(screen));
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey(screen), nullptr);
}

TEST_F(PhotoLargeLayerTest, APhotoOfTheWholeTankIsShownSmallerSoThatItStaysInThePictureArea)
{
    // A screen shows at 0.3; a tank three screens tall at what fits between question and buttons.
    const struct {
        int height;
        // At 0.3 a picture 3144 high would take 943 units, against 341 for a screen of 1136, so
        // the tall one is scaled to the height of the picture area instead.
        float scale;
    } cases[] = {{1136, PhotoLargeLayer::kPhotoScale}, {3144, PhotoLargeLayer::kPhotoAreaHeight / 3144.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        PhotoLargeLayer* preview = openLarge(c.height);
        ASSERT_NE(preview, nullptr);
        const engine::Node* photo = preview->findChildRecursive("LargePhoto");
        ASSERT_NE(photo, nullptr);
        EXPECT_FLOAT_EQ(photo->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(photo->getScaleY(), c.scale);
        const engine::Rect shown = photo->getBoundingBox();
        const engine::Rect question = preview->findChildRecursive("TextLabel")->getBoundingBox();
        const engine::Rect yes = preview->findChildRecursive("YesButton")->getBoundingBox();
        // Y grows upwards: the photo's top may reach the question's lower edge, and its bottom the
        // upper edge of the buttons.
        EXPECT_LE(shown.getMaxY(), question.getMinY());
        EXPECT_GE(shown.getMinY(), yes.getMaxY());
        preview->removeFromParent();
    }
}

TEST_F(PhotoLargeLayerTest, NoDeletesTheScreenWithoutTheCloseHook)
{
    PhotoLargeLayer* preview = openLarge();
    ASSERT_NE(preview, nullptr);
    preview->noAction();
    EXPECT_EQ(closeCalls, 0);
    // The file goes on "no" as well, so neither answer leaves it behind; only the gallery copy and
    // the hook are missing.
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(screen));
    EXPECT_EQ(host->getCallCount("addImageToGallery"), 0u);
}

TEST_F(PhotoLayerTest, TheDeleteConfirmationCallsItsYesCallbackOnlyOnYes)
{
    PhotoDeleteConfirmLayer::registerReader();
    for (bool yes : {false, true}) {
        int deletes = 0;
        auto* confirm = addLayout<PhotoDeleteConfirmLayer>("album/PhotoDeleteConfirmLayer.csb");
        ASSERT_NE(confirm, nullptr);
        // The callback refers to a local of this round, so the popup must be gone before the round
        // ends, which the last check confirms.
        confirm->setYesCallback([&deletes] { ++deletes; });
        confirm->showPhoto(writePhoto("doomed.png"));
        EXPECT_NE(dynamic_cast<engine::Sprite*>(confirm->findChildRecursive("PhotoSprite"))->getTexture(), nullptr);
        if (yes)
            confirm->yesAction();
        else
            confirm->noAction();
        // Either answer removes the popup within this time; only yes runs the callback, and just
        // once.
        stepSeconds(0.2);
        EXPECT_EQ(deletes, yes ? 1 : 0);
        EXPECT_EQ(scene->findChildRecursive("PhotoDeleteConfirmLayer"), nullptr);
    }
}

} // namespace
