/*
 * Exercises the lists a player's save holds: id lists, photo albums, cats on offer, house slots
 * and owned foods. The tests change data through m_userData and read it back through its getters.
 * Some also compare the raw text in KeyValueStore, because the comma-separated form is part of
 * what they pin down. The photo tests need real files under m_directory where an answer depends on
 * what exists on disk, and the cat tests replace the tables first when they need known depths and
 * intimacy limits.
 */
#include "GameDataFixture.h"

#include <engine/io/FileUtils.h>
#include <engine/io/KeyValueStore.h>

#include <gtest/gtest.h>

using engine::VariantList;
using engine::VariantMap;

namespace {

class SaveLists : public GameDataFixture {
protected:
    // Writes a photo file into the writable directory.
    void writePhoto(const std::string& name)
    {
        // A failed ASSERT here returns from this helper only, so the calling test carries on. The
        // name is appended directly, which relies on m_directory ending in a separator.
        ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile("png", m_directory + name));
    }

    static VariantMap cat(int id, int depth, int intimacy = 1)
    {
        // Four columns are enough for the cat tests; "need_intimacy" is the crop count at which
        // the cat counts as friendly.
        return {{"id", id}, {"depth", depth}, {"need_intimacy", intimacy}, {"rare", 1}};
    }

    static std::vector<int> ids(const VariantList& list, const char* key)
    {
        // Keeps the list's order, so comparing the result with a vector checks order as well as
        // content.
        std::vector<int> out;
        for (const engine::Variant& item : list)
            out.push_back(engine::lookup(item.asMap(), key).asInt());
        return out;
    }
};

TEST_F(SaveLists, SplitKeepsEmptyPieces)
{
    using tama::UserData;
    // Empty text means no pieces, yet a lone comma means two empty ones. An emptied list therefore
    // reads back with no entries, not with one blank entry.
    EXPECT_TRUE(UserData::split("", ',').empty());
    EXPECT_EQ(UserData::split("a", ','), (std::vector<std::string>{"a"}));
    EXPECT_EQ(UserData::split("1,2,", ','), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(UserData::split(",", ','), (std::vector<std::string>{"", ""}));
}

TEST_F(SaveLists, IdListsAppendAndRemoveTheFirstOccurrence)
{
    m_userData->addNewcomer(5);
    m_userData->addNewcomer(8);
    m_userData->addNewcomer(5);
    // The stored key really begins with a backspace character. Duplicates are kept, so removing 5
    // from 5,8,5 leaves 8,5.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\bhouse_newcomers"), "5,8,5");
    m_userData->removeNewcomer(5);
    EXPECT_EQ(m_userData->getNewcomers(), (std::vector<int>{8, 5}));
    // Removing an id that is not in the list leaves the list as it was.
    m_userData->removeNewcomer(99);
    EXPECT_EQ(m_userData->getNewcomers(), (std::vector<int>{8, 5}));

    m_userData->addNewFriendlyCat(3);
    m_userData->removeNewFriendlyCat(3);
    EXPECT_TRUE(m_userData->getNewFriendlyCats().empty());
    // The fallback "x" would come back if the key were absent; getting "" shows that the emptied
    // list stays stored as empty text.
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("\bnew_friendly_cats", "x"), "");

    EXPECT_FALSE(m_userData->isPresentFieldThemeVisible(37));
    m_userData->addPresentFieldThemeIds(37);
    EXPECT_TRUE(m_userData->isPresentFieldThemeVisible(37));
    EXPECT_EQ(m_userData->getPresentFieldThemeIds(), (std::vector<int>{37}));
}

TEST_F(SaveLists, AlbumHoldsThirtyPhotos)
{
    // No photo files are written here: saving an album entry does not depend on the image
    // existing.
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(m_userData->savePhotoData(4, m_directory + std::to_string(i) + ".png")) << i;
    EXPECT_FALSE(m_userData->savePhotoData(4, m_directory + "31.png")) << "the 31st is refused";
    EXPECT_EQ(m_userData->getPhotos(4).size(), 30u);

    // The entries were saved with a full path but are found by bare name. Deleting one leaves 29,
    // so one more fits and goes to the end.
    m_userData->deletePhoto(4, "7.png");
    EXPECT_TRUE(m_userData->savePhotoData(4, "31.png"));
    EXPECT_EQ(m_userData->getPhotos(4).back(), "31.png");
    EXPECT_EQ(m_userData->getPhotos(4).size(), 30u);
}

TEST_F(SaveLists, PhotoNamesAreBareFileNames)
{
    // A backslash counts as a separator too, so only "a.png" is kept.
    EXPECT_TRUE(m_userData->savePhotoData(2, "C:\\photos\\a.png"));
    EXPECT_TRUE(m_userData->savePhotoData(2, "b.png"));
    // The path ends in a separator, which leaves an empty name, and that is refused.
    EXPECT_FALSE(m_userData->savePhotoData(2, m_directory));
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("album2"), "a.png,b.png");

    std::vector<std::string> many;
    for (int i = 0; i < 35; ++i)
        many.push_back(std::to_string(i) + ".png");
    // Replaces the album and cuts it to the first 30 names, 0.png to 29.png. Had a.png and b.png
    // stayed in front, the last name would be 27.png.
    m_userData->savePhotos(2, many);
    EXPECT_EQ(m_userData->getPhotos(2).size(), 30u);
    EXPECT_EQ(m_userData->getPhotos(2).back(), "29.png");
}

TEST_F(SaveLists, DeletingTheBestShotFallsBackToTheFirstExistingPhoto)
{
    for (const char* name : {"10.png", "11.png", "12.png"}) {
        writePhoto(name);
        ASSERT_TRUE(m_userData->savePhotoData(6, name));
    }
    m_userData->setBestShot(6, "12.png");
    bool isBest = false;
    EXPECT_EQ(m_userData->getPhotoName(6, &isBest), m_directory + "12.png");
    EXPECT_TRUE(isBest);

    // One call drops the album entry, clears the best shot that named it and removes the file from
    // disk.
    m_userData->deletePhoto(6, "12.png");
    EXPECT_EQ(m_userData->getBestShot(6), "");
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(m_directory + "12.png"));

    engine::FileUtils::getInstance().removeFile(m_directory + "10.png"); // gone outside the game
    isBest = false;
    // The album still lists 10.png first, but its file is missing, so the search moves on to
    // 11.png.
    EXPECT_EQ(m_userData->getPhotoName(6, &isBest), m_directory + "11.png");
    EXPECT_FALSE(isBest);
    // The second argument is optional.
    EXPECT_EQ(m_userData->getPhotoName(6), m_directory + "11.png");
    EXPECT_EQ(m_userData->getPhotoName(5), "") << "no album";
}

TEST_F(SaveLists, PhotoNamesLeadingOutOfTheWritableDirectoryAreNeverTouched)
{
    // An imported save may carry any text in an album.
    const std::string outside = m_directory + "outside.png";
    // The writable path moves one level down, so "../outside.png" names a file that really exists.
    // With no such file the lookup would come back empty for the wrong reason.
    ASSERT_TRUE(engine::FileUtils::getInstance().createDirectory(m_directory + "inner"));
    ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile("x", outside));
    engine::FileUtils::getInstance().setWritablePath(m_directory + "inner/");
    engine::KeyValueStore::getInstance().setStringForKey("album8", "../outside.png");
    engine::KeyValueStore::getInstance().setStringForKey("cat8_best", "../outside.png");

    EXPECT_EQ(m_userData->getPhotoName(8), "");
    // The entry and the best shot go away, while the file they pointed to stays.
    m_userData->deletePhoto(8, "../outside.png");
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(outside));
    EXPECT_TRUE(m_userData->getPhotos(8).empty());
    EXPECT_EQ(m_userData->getBestShot(8), "");
}

TEST_F(SaveLists, StarterCatIsOfferedWhenNothingElseIs)
{
    loadTables({cat(3, 5, 1), cat(4, 6, 2), cat(5, 7, 1)});
    auto offered = [&] { return ids(m_userData->getIdleCats(), "id"); };
    EXPECT_EQ(offered(), (std::vector<int>{3})) << "nothing planted, nobody friendly";

    // Planting cat 3 in field 2 takes it off the offer, and the starter rule does not bring it
    // back.
    m_userData->setSeedIdForField(2, 3);
    EXPECT_TRUE(offered().empty()) << "cat 3 is planted and no other cat is friendly";

    // Cat 4 needs 2 crops and has 2, so it is offered; cat 3 also reaches its limit of 1 but is
    // still planted. Cat 5 has none and stays out.
    m_userData->addCatCropNumber(4, 2);
    m_userData->addCatCropNumber(3, 1);
    EXPECT_EQ(offered(), (std::vector<int>{4}));
    // Seed id 0 empties the field, which frees cat 3 again.
    m_userData->setSeedIdForField(2, 0);
    EXPECT_EQ(offered(), (std::vector<int>{3, 4}));
    EXPECT_EQ(engine::lookup(m_userData->getIdleCats()[0].asMap(), "number").asInt(), 1);
    EXPECT_FALSE(m_userData->isSeedExist());
    m_userData->setSeedIdForField(6, 5);
    EXPECT_TRUE(m_userData->isSeedExist());
    EXPECT_TRUE(m_userData->isSeedWillGrow());
    EXPECT_EQ(m_userData->getFishingCats(), (std::vector<int>{5}));
}

TEST_F(SaveLists, HouseHasFortyTwoSlotsDeepestFirst)
{
    // Equal depths: the later table entry comes first.
    loadTables({cat(1, 10), cat(2, 30), cat(3, 10), cat(4, 20), cat(5, 30)});
    m_userData->addCatCropNumber(3, 4);
    const VariantList slots = m_userData->getHouseCats();
    ASSERT_EQ(slots.size(), 42u);
    std::vector<int> order = ids(slots, "cat_id");
    // Depths 30, 30, 20, 10, 10 give cats 5, 2, 4, 3, 1; the slots after them are filled with cat
    // id 0.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{5, 2, 4, 3, 1, 0}));
    EXPECT_EQ(order.back(), 0);
    EXPECT_EQ(engine::lookup(slots[3].asMap(), "crop_num").asInt(), 4);
    EXPECT_EQ(engine::lookup(slots[41].asMap(), "crop_num").asInt(), 0);
}

TEST_F(SaveLists, HouseHasASlotForEveryShippedCat)
{
    // No loadTables call here, so the fixture's own tables apply. They give 45 slots with no
    // filler, which makes 42 a minimum and not a limit.
    const VariantList slots = m_userData->getHouseCats();
    ASSERT_EQ(slots.size(), 45u);
    const std::vector<int> house = ids(slots, "cat_id");
    EXPECT_NE(std::find(house.begin(), house.end(), 3), house.end()) << "the starter lives in the house";
    EXPECT_EQ(std::find(house.begin(), house.end(), 0), house.end());
    // The shallowest cats come last: 8 (2 m), then 32 and 31 (1 m, the later table entry first).
    EXPECT_EQ(std::vector<int>(house.end() - 3, house.end()), (std::vector<int>{8, 32, 31}));
}

TEST_F(SaveLists, OwnedFoodsInTableOrder)
{
    m_userData->addItemNumber(4, 2);
    m_userData->addItemNumber(1, 1);
    m_userData->addItemNumber(12, 1); // a house item is no food
    const VariantList foods = m_userData->getFoods();
    // Item 4 was added before item 1, so the result follows the table and not the order of adding.
    EXPECT_EQ(ids(foods, "id"), (std::vector<int>{1, 4}));
    EXPECT_EQ(engine::lookup(foods[1].asMap(), "number").asInt(), 2);
}

} // namespace
