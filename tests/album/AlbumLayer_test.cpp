/*
 * Checks the album from its page arithmetic up to the screens: the pages of cats, and the detail
 * pages with one cat's photos. A test first stores photos and the selected cat in the user data,
 * because the scenes take no arguments and find their cat there, and only then enters the scene.
 * It drives the layer by direct calls or by taps and compares labels, cells, saved data, files and
 * recorded host calls.
 */
#include "AlbumFixture.h"

#include "album/AlbumCell.h"
#include "album/AlbumDetailCell.h"
#include "album/AlbumDetailLayer.h"
#include "album/AlbumDetailScene.h"
#include "album/AlbumLayer.h"
#include "album/AlbumPaging.h"
#include "album/AlbumScene.h"
#include "album/PhotoDeleteConfirmLayer.h"
#include "data/Localization.h"
#include "field/MainScene.h"
#include "house/HouseScene.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Scene.h>
#include <engine/ui/Text.h>

#include <host/HostMethods.h>

#include <filesystem>
#include <string>
#include <variant>

namespace {

// A missing node, or one that is not a Text, gives a marker string, so the comparison fails with a
// readable message instead of a null access. The root itself must not be null.
std::string textOf(const engine::Node* root, const char* name)
{
    const auto* text = dynamic_cast<const engine::ui::Text*>(root->findChildRecursive(name));
    return text ? text->getString() : "<no text>";
}

// False stands for a hidden node as well as for one that is not in the tree.
bool isShown(const engine::Node* root, const char* name)
{
    const engine::Node* node = root->findChildRecursive(name);
    return node && node->isVisible();
}

TEST(AlbumPaging, PagesHoldSixAndTurnRound)
{
    struct Case {
        int count, pages, last;
    };
    // Pages count from 0 and an empty list still has one page. With 7 entries there are 2 pages
    // and the last is 1: next from 1 wraps to 0, and previous from 0 wraps to 1.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 0}, Case{6, 1, 0}, Case{7, 2, 1}, Case{30, 5, 4}}) {
        EXPECT_EQ(AlbumPaging::getPageCount(c.count), c.pages) << c.count;
        EXPECT_EQ(AlbumPaging::getLastPage(c.count), c.last) << c.count;
        EXPECT_EQ(AlbumPaging::getNextPage(c.last, c.count), 0) << c.count;
        EXPECT_EQ(AlbumPaging::getPreviousPage(0, c.count), c.last) << c.count;
    }
    // 13 entries fill pages 0 to 2, so these two steps stay inside the range and do not wrap.
    EXPECT_EQ(AlbumPaging::getNextPage(0, 13), 1);
    EXPECT_EQ(AlbumPaging::getPreviousPage(2, 13), 1);
    // Page 1 no longer exists once only six entries are left, which is what happens when the
    // seventh photo is deleted.
    EXPECT_EQ(AlbumPaging::clampPage(1, 6), 0);
    EXPECT_EQ(AlbumPaging::clampPage(1, 0), 0);
    // Index -1, for no entry, falls on the first page; index 6 is the first entry of the second.
    EXPECT_EQ(AlbumPaging::getPageOf(-1), 0);
    EXPECT_EQ(AlbumPaging::getPageOf(6), 1);
}

class AlbumTest : public AlbumFixture {
protected:
    // Opens on the page of the cat selected beforehand. Null when the scene has no such layer, so
    // tests assert on it before use.
    AlbumLayer* enterAlbum()
    {
        enterScene(AlbumScene::createScene());
        return dynamic_cast<AlbumLayer*>(scene->findChildRecursive("AlbumLayer"));
    }
    // The cat is selected before the scene is created, since createScene() is not told which one
    // to show.
    AlbumDetailLayer* enterDetail(int catId)
    {
        userData->setSelectedAlbumCatId(catId);
        enterScene(AlbumDetailScene::createScene());
        return dynamic_cast<AlbumDetailLayer*>(scene->findChildRecursive("AlbumDetailLayer"));
    }
    // The id and the table position of the cat at `order`.
    int catAt(std::size_t order) const { return gameData->getCats().at(order).asMap().at("id").asInt(); }
};

TEST_F(AlbumTest, OpensAtTheSelectedCatsPageAndShowsCoversAndCounts)
{
    const std::size_t catCount = gameData->getCats().size();
    ASSERT_GE(catCount, 8u);
    const int cat = catAt(7); // page 2, slot 2
    const std::vector<std::string> photos = givePhotos(cat, 30);
    userData->setSelectedAlbumCatId(cat);

    AlbumLayer* album = enterAlbum();
    ASSERT_NE(album, nullptr);
    // Order 7 with six cells to a page is page 7 / 6 = 1 and slot 7 % 6 = 1, both counted from 0;
    // the label counts from 1 and reads "2/".
    EXPECT_EQ(album->getPage(), 1);
    const int pages = AlbumPaging::getPageCount(static_cast<int>(catCount));
    EXPECT_EQ(textOf(album, "PageNumberText"), "2/" + std::to_string(pages));
    AlbumCell* cell = album->getCell(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(textOf(cell, "NumberText"), "30/30");
    EXPECT_EQ(textOf(cell, "NameText"), gameData->getCatData(cat).at("name").asString());
    // No best shot is set, so the first photo of the list is the cover.
    EXPECT_EQ(cell->getPictureFile(), m_directory + photos.front());
    // A cat without photos keeps its name secret.
    AlbumCell* other = album->getCell(0);
    EXPECT_EQ(textOf(other, "NameText"), Localization::getText(7));
    EXPECT_EQ(other->getPictureFile(), AlbumCell::kNoPicture);
    EXPECT_EQ(textOf(other, "NumberText"), "0/30");

    album->next();
    EXPECT_EQ(album->getPage(), 2 % pages);
    // Going back pages - 1 times around the ring equals one step forward. With 5 pages, four steps
    // back from page 2 end on page 3.
    for (int i = 0; i < pages - 1; ++i)
        album->previous();
    EXPECT_EQ(album->getPage(), (2 + 1) % pages);
}

TEST_F(AlbumTest, TheLastPageHidesItsEmptyCells)
{
    const int count = static_cast<int>(gameData->getCats().size());
    userData->setSelectedAlbumCatId(catAt(static_cast<std::size_t>(count - 1)));
    AlbumLayer* album = enterAlbum();
    ASSERT_NE(album, nullptr);
    // What remains after the full pages: 20 cats have last page 3, so 20 - 18 = 2 cells are shown.
    // A count that divides by six gives a full last page, not an empty one.
    const int shown = count - AlbumPaging::getLastPage(count) * AlbumPaging::kCellsPerPage;
    for (int slot = 0; slot < AlbumPaging::kCellsPerPage; ++slot)
        EXPECT_EQ(album->getCell(slot)->isVisible(), slot < shown) << slot;
}

TEST_F(AlbumTest, ACoverWithoutAnyFileShowsNoPictureWithTheName)
{
    // The name is revealed because the list has entries, while the picture depends on the files; a
    // cat with an empty list would show the placeholder name instead.
    userData->savePhotos(3, {"1.png", "2.png"}); // listed, files gone
    userData->setSelectedAlbumCatId(3);
    AlbumLayer* album = enterAlbum();
    ASSERT_NE(album, nullptr);
    const int slot = gameData->getCatOrder(3) % AlbumPaging::kCellsPerPage;
    AlbumCell* cell = album->getCell(slot);
    EXPECT_EQ(cell->getPictureFile(), AlbumCell::kNoPicture);
    EXPECT_EQ(textOf(cell, "NameText"), gameData->getCatData(3).at("name").asString());
}

TEST_F(AlbumTest, TappingACatWithPhotosOpensItsDetailAndCatsWithoutDoNothing)
{
    givePhotos(3, 2);
    userData->setSelectedAlbumCatId(3);
    AlbumLayer* album = enterAlbum();
    ASSERT_NE(album, nullptr);
    const int slot = gameData->getCatOrder(3) % AlbumPaging::kCellsPerPage;
    // The neighbouring slot, wrapping from 5 to 0 so that it stays on the same page. It must hold
    // a cat, or the tap would only prove that hidden cells ignore touches.
    const int empty = (slot + 1) % AlbumPaging::kCellsPerPage;
    ASSERT_TRUE(album->getCell(empty)->isVisible());
    tap(centreOf(album->getCell(empty)));
    stepSeconds(0.5);
    EXPECT_EQ(scene, director.getRunningScene());

    // Cleared after the album has opened on the right page, so that finding 3 again below proves
    // that the tap selected the cat.
    userData->setSelectedAlbumCatId(0);
    tap(centreOf(album->getCell(slot)));
    stepSeconds(0.5);
    EXPECT_EQ(userData->getSelectedAlbumCatId(), 3);
    // The running scene is searched because the tap replaced it without enterScene(), and the
    // fixture's pointer still means the album.
    EXPECT_NE(director.getRunningScene()->findChildRecursive("AlbumDetailLayer"), nullptr);
}

TEST_F(AlbumTest, CloseReturnsToTheSceneThePlayerCameFrom)
{
    userData->setTutorialDone(true);
    userData->setHouseTutorialDone(true);
    // The scenes gone back to want the intro's atlases, which this suite does not load.
    engine::LayoutLoader::getInstance().setStrictMode({});
    const struct {
        tama::SceneID last;
        bool toHouse;
    } cases[] = {{tama::SceneID::House, true}, {tama::SceneID::Gacha, false}};
    for (const auto& c : cases) {
        gameData->setLastSceneID(c.last);
        // Selected anew in each round, as close() resets the selection to 0.
        userData->setSelectedAlbumCatId(3);
        AlbumLayer* album = enterAlbum();
        ASSERT_NE(album, nullptr);
        album->close();
        stepSeconds(0.5);
        EXPECT_EQ(userData->getSelectedAlbumCatId(), 0);
        ASSERT_FALSE(director.getRunningScene()->getChildren().empty());
        const engine::Node* main = director.getRunningScene()->getChildren().front().get();
        // One of the two casts has to succeed and the other fail. Coming from the gacha leads to
        // the main scene, as only the house gets its own way back.
        EXPECT_EQ(dynamic_cast<const HouseScene*>(main) != nullptr, c.toHouse) << static_cast<int>(c.last);
        EXPECT_EQ(dynamic_cast<const MainScene*>(main) != nullptr, !c.toHouse) << static_cast<int>(c.last);
    }
}

TEST_F(AlbumTest, DeletingTheSeventhPhotoFromPageTwoLeavesPageOneOfOne)
{
    const std::vector<std::string> photos = givePhotos(3, 7);
    AlbumDetailLayer* detail = enterDetail(3);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textOf(detail, "TitleText"), gameData->getCatData(3).at("name").asString());
    EXPECT_EQ(textOf(detail, "PageNumberText"), "1/2");
    EXPECT_FALSE(isShown(detail, "DeleteButton"));
    detail->next();
    EXPECT_EQ(textOf(detail, "PageNumberText"), "2/2");
    EXPECT_TRUE(detail->getDetailCell(0)->isVisible());
    EXPECT_FALSE(detail->getDetailCell(1)->isVisible());

    // The highlight index counts cells on the page, not photos: cell 0 of the second page is
    // photos[6].
    tap(centreOf(detail->getDetailCell(0)));
    EXPECT_EQ(detail->getHighLightIndex(), 0);
    EXPECT_TRUE(isShown(detail, "DeleteButton"));
    EXPECT_TRUE(isShown(detail, "TwitterButton"));
    tap(centreOf(detail->findChildRecursive("DeleteButton")));
    auto* confirm = dynamic_cast<PhotoDeleteConfirmLayer*>(detail->getChildByName(AlbumDetailLayer::kDeleteConfirmName));
    ASSERT_NE(confirm, nullptr);
    step();
    tap(centreOf(confirm->findChildRecursive("YesButton")));
    stepSeconds(0.2);

    // The first six names keep their order, and the seventh is gone from the list and from the
    // disk.
    EXPECT_EQ(userData->getPhotos(3), std::vector<std::string>(photos.begin(), photos.begin() + 6));
    EXPECT_FALSE(std::filesystem::exists(m_directory + photos[6]));
    // With six photos left, page index 1 is past the end, so the layer falls back to page 0 and
    // drops the highlight.
    EXPECT_EQ(detail->getPage(), 0);
    EXPECT_EQ(textOf(detail, "PageNumberText"), "1/1");
    EXPECT_FALSE(isShown(detail, "NextButton"));
    EXPECT_FALSE(isShown(detail, "DeleteButton"));
    EXPECT_EQ(detail->getHighLightIndex(), -1);
    EXPECT_EQ(detail->getChildByName(AlbumDetailLayer::kDeleteConfirmName), nullptr);
}

TEST_F(AlbumTest, ASecondTapTogglesTheBestShotAndTheCoverFollows)
{
    const std::vector<std::string> photos = givePhotos(3, 3);
    AlbumDetailLayer* detail = enterDetail(3);
    ASSERT_NE(detail, nullptr);
    AlbumDetailCell* second = detail->getDetailCell(1);
    // The first call on a cell only highlights it; a call on the cell already highlighted toggles
    // its best shot mark.
    detail->showPhoto(second);
    EXPECT_TRUE(second->isHighlight());
    EXPECT_FALSE(second->isBestShot());
    detail->showPhoto(second);
    EXPECT_EQ(userData->getBestShot(3), photos[1]);
    EXPECT_TRUE(second->isBestShot());
    // The best shot is stored as a bare file name, while the cover comes back as a full path.
    EXPECT_EQ(userData->getPhotoName(3), m_directory + photos[1]);

    // Another photo chosen: only it carries the mark.
    AlbumDetailCell* third = detail->getDetailCell(2);
    // Two calls again: the first moves the highlight here, the second moves the mark.
    detail->showPhoto(third);
    detail->showPhoto(third);
    EXPECT_EQ(userData->getBestShot(3), photos[2]);
    EXPECT_TRUE(third->isBestShot());
    EXPECT_FALSE(second->isBestShot());

    // The best shot tapped again clears it; the cover falls back to the first photo.
    detail->showPhoto(third);
    EXPECT_EQ(userData->getBestShot(3), "");
    EXPECT_FALSE(third->isBestShot());
    bool isBest = false;
    EXPECT_EQ(userData->getPhotoName(3, &isBest), m_directory + photos[0]);
    EXPECT_FALSE(isBest);
}

TEST_F(AlbumTest, ShareTweetsTheHighlightedPhotoWithTheStoreText)
{
    const std::vector<std::string> photos = givePhotos(3, 2);
    AlbumDetailLayer* detail = enterDetail(3);
    ASSERT_NE(detail, nullptr);
    // Without a highlight nothing reaches the host, so the count of one further down belongs to
    // the tap alone.
    detail->onShare(); // nothing highlighted
    EXPECT_EQ(host->getCallCount("share"), 0u);
    detail->showPhoto(detail->getDetailCell(1));
    tap(centreOf(detail->findChildRecursive("TwitterButton")));
    ASSERT_EQ(host->getCallCount("share"), 1u);
    const platform::HostCallRecord call = host->getCallsTo("share").front();
    EXPECT_EQ(std::get<std::string>(call.args[0]), Localization::getText(20));
    EXPECT_EQ(std::get<std::string>(call.args[1]), m_directory + photos[1]);
}

TEST_F(AlbumTest, AListedPhotoWhoseFileIsGoneIsHidden)
{
    givePhotos(3, 2);
    std::filesystem::remove(m_directory + "3_1.png");
    AlbumDetailLayer* detail = enterDetail(3);
    ASSERT_NE(detail, nullptr);
    // The missing photo keeps its slot: the second photo stays in cell 1 and does not move up.
    EXPECT_FALSE(detail->getDetailCell(0)->isVisible());
    EXPECT_TRUE(detail->getDetailCell(1)->isVisible());
}

TEST_F(AlbumTest, APhotoNameLeadingOutOfTheWritableDirectoryIsNeitherShownNorShared)
{
    // A save brought from elsewhere can list any name; a file beside the data directory exists.
    const std::string leaf = std::filesystem::path(m_directory).parent_path().filename().string() + "-outside.png";
    const std::string outside = m_directory + "../" + leaf;
    // A real, readable picture is put there, so the cell cannot be hidden merely because the file
    // is missing. Overwriting accepts a copy left by a run that stopped early.
    std::filesystem::copy_file(writePhoto("source.png"), outside, std::filesystem::copy_options::overwrite_existing);
    userData->savePhotos(3, {"../" + leaf, "source.png"});
    AlbumDetailLayer* detail = enterDetail(3);
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->getDetailCell(0)->isVisible());
    EXPECT_TRUE(detail->getDetailCell(1)->isVisible());

    // The hidden cell can still be highlighted by a direct call. Sharing then goes to the host
    // with an empty path, and deleting still asks for confirmation.
    detail->showPhoto(detail->getDetailCell(0));
    detail->onShare();
    ASSERT_EQ(host->getCallCount("share"), 1u);
    EXPECT_EQ(std::get<std::string>(host->getCallsTo("share").front().args[1]), "");
    detail->onDelete();
    EXPECT_NE(detail->getChildByName(AlbumDetailLayer::kDeleteConfirmName), nullptr);
    // Nothing anywhere opened the file outside.
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey(outside), nullptr);
    // The copy lies beside the writable directory, so the test removes it itself.
    std::filesystem::remove(outside);
}

} // namespace
