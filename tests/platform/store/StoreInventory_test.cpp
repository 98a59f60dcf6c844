/*
 * Runs the inventory against a real database file, so the tests cover what is stored on disk as
 * well as what calls return. The fixture opens an inventory in a new temporary directory and
 * declares a small set of assets. Test bodies then change balances through the public calls and
 * read them back, in some cases after closing and opening the same path again. Opening comes
 * before initialize(), and a test that damages or reopens the file closes the inventory first.
 */
#include "store/StoreInventory.h"

#include <engine/core/Log.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using store::StoreError;
using store::StoreInventory;

namespace {

class StoreInventoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern has
        // to be a writable string. The real directory name exists only after the call, which is
        // why m_directory is copied from it afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_directory = pattern;
        m_path = m_directory + "/StoreInventory.sqlite";
        ASSERT_TRUE(m_inventory.open(m_path));
        ASSERT_TRUE(m_inventory.initialize(assets()));
    }
    void TearDown() override
    {
        // Closing first lets go of the database before its directory is deleted.
        m_inventory.close();
        std::filesystem::remove_all(m_directory);
    }

    // The ids refer to each other: the pack pays out currency_gold and the category lists item_3,
    // both declared here. Tests for faulty declarations take a copy and break one of these links.
    static store::StoreAssets assets()
    {
        store::StoreAssets declared;
        declared.currencies = {{"Silver", "", "currency_silver"}, {"Gold", "", "currency_gold"}};
        declared.goods = {{"Food", "", "item_3"}, {"Kotatsu", "", "item_12"}};
        declared.currencyPacks = {{"Gold 100", "", "gold_pack_1", "jp.example.nyamori.gold100", 100, "currency_gold"}};
        declared.categories = {{"Foods", {"item_3"}}};
        return declared;
    }

    std::string m_directory;
    std::string m_path;
    StoreInventory m_inventory;
};

TEST_F(StoreInventoryTest, GiveTakeAndBalance)
{
    EXPECT_EQ(m_inventory.balance("item_3").balance, 0);
    EXPECT_EQ(m_inventory.give("item_3", 5).balance, 5);
    EXPECT_EQ(m_inventory.take("item_3", 2).balance, 3);
    EXPECT_EQ(m_inventory.take("item_3", 3).balance, 0) << "the exact balance can be taken";
    const store::StoreResult result = m_inventory.balance("item_3");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.balance, 0);
}

TEST_F(StoreInventoryTest, AReceiptIsGivenOnceWithAllItsGifts)
{
    bool already = true;
    // With several gifts the returned balance is that of the last one, here 5 gold and not 30
    // silver.
    EXPECT_EQ(m_inventory.giveOnce({{"currency_silver", 30}, {"currency_gold", 5}}, "landing:1:30:7", already).balance, 5);
    EXPECT_FALSE(already);
    // The receipt alone decides. Although this call asks for 40 silver instead of 30, it succeeds,
    // sets already to true and leaves the balance at 30.
    EXPECT_TRUE(m_inventory.giveOnce({{"currency_silver", 40}, {"currency_gold", 5}}, "landing:1:30:7", already).ok());
    EXPECT_TRUE(already);
    EXPECT_EQ(m_inventory.balance("currency_silver").balance, 30);
    EXPECT_EQ(m_inventory.balance("currency_gold").balance, 5);
    // Another receipt pays; a faulty gift gives none of them and records nothing.
    EXPECT_TRUE(m_inventory.giveOnce({{"currency_silver", 1}}, "landing:1:30:8", already).ok());
    // The silver gift is valid by itself but must not stay when item_99 fails, so silver remains
    // 30 + 1 = 31.
    EXPECT_EQ(m_inventory.giveOnce({{"currency_silver", 9}, {"item_99", 1}}, "landing:2:30:8", already).error,
              StoreError::UnknownItem);
    EXPECT_EQ(m_inventory.balance("currency_silver").balance, 31);
    // The refused call left its receipt unused, so the same text pays now: 31 + 9 = 40, the figure
    // expected after reopening.
    EXPECT_TRUE(m_inventory.giveOnce({{"currency_silver", 9}}, "landing:2:30:8", already).ok());
    EXPECT_FALSE(already);
    // Receipts survive reopening.
    m_inventory.close();
    ASSERT_TRUE(m_inventory.open(m_path));
    EXPECT_TRUE(m_inventory.giveOnce({{"currency_silver", 30}}, "landing:1:30:7", already).ok());
    EXPECT_TRUE(already);
    EXPECT_EQ(m_inventory.balance("currency_silver").balance, 40);
}

// A take with a receipt shares the receipts of the gifts: repeated after a kill it takes
// nothing, a short balance records nothing, and the receipt is known after reopening.
TEST_F(StoreInventoryTest, AReceiptTakesOnce)
{
    bool already = true;
    ASSERT_TRUE(m_inventory.give("item_3", 2).ok());
    EXPECT_FALSE(m_inventory.hasReceipt("feeding:1"));
    // One of the two items is taken, leaving 1. The repeat below succeeds without taking the
    // other.
    EXPECT_EQ(m_inventory.takeOnce("item_3", 1, "feeding:1", already).balance, 1);
    EXPECT_FALSE(already);
    EXPECT_TRUE(m_inventory.takeOnce("item_3", 1, "feeding:1", already).ok());
    EXPECT_TRUE(already);
    EXPECT_EQ(m_inventory.balance("item_3").balance, 1);
    // Only 1 is left, so 2 cannot be taken, and feeding:2 stays free for a later attempt.
    EXPECT_EQ(m_inventory.takeOnce("item_3", 2, "feeding:2", already).error, StoreError::InsufficientBalance);
    EXPECT_FALSE(m_inventory.hasReceipt("feeding:2"));
    EXPECT_EQ(m_inventory.takeOnce("item_3", 0, "feeding:3", already).error, StoreError::InvalidAmount);
    EXPECT_EQ(m_inventory.takeOnce("item_99", 1, "feeding:3", already).error, StoreError::UnknownItem);
    EXPECT_EQ(m_inventory.balance("item_3").balance, 1);
    m_inventory.close();
    ASSERT_TRUE(m_inventory.open(m_path));
    EXPECT_TRUE(m_inventory.hasReceipt("feeding:1"));
    EXPECT_TRUE(m_inventory.takeOnce("item_3", 1, "feeding:1", already).ok());
    EXPECT_TRUE(already);
    EXPECT_EQ(m_inventory.balance("item_3").balance, 1);
}

// Starts from 10 gold and expects exactly 10 at the end, whatever was refused in between.
TEST_F(StoreInventoryTest, RefusalsChangeNothing)
{
    ASSERT_TRUE(m_inventory.give("currency_gold", 10).ok());
    struct Case {
        const char* what;
        store::StoreResult result;
        StoreError expected;
    };
    // The calls run here, in list order, while the array is being built; the loop only inspects
    // stored results. Each row relies on the earlier ones having left 10 gold: 11 is one too many,
    // and 10 + INT_MAX does not fit an int. A take of -4 has to be refused, since subtracting it
    // would add 4.
    const Case cases[] = {
        {"more than the balance", m_inventory.take("currency_gold", 11), StoreError::InsufficientBalance},
        {"an undeclared item", m_inventory.give("item_99", 1), StoreError::UnknownItem},
        {"a pack is no balance", m_inventory.give("gold_pack_1", 1), StoreError::UnknownItem},
        {"zero", m_inventory.give("currency_gold", 0), StoreError::InvalidAmount},
        {"a negative amount", m_inventory.take("currency_gold", -4), StoreError::InvalidAmount},
        {"past the int range", m_inventory.give("currency_gold", INT_MAX), StoreError::Overflow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.error, c.expected) << c.what;
        EXPECT_FALSE(c.result.ok()) << c.what;
    }
    EXPECT_EQ(m_inventory.balance("currency_gold").balance, 10);
    EXPECT_EQ(m_inventory.balance("item_99").error, StoreError::UnknownItem);
}

TEST_F(StoreInventoryTest, BalancesSurviveReopening)
{
    ASSERT_TRUE(m_inventory.give("currency_silver", 1234).ok());
    ASSERT_TRUE(m_inventory.give("item_12", 1).ok());
    m_inventory.close();

    // A separate object shares nothing with the fixture's inventory except the file, so these
    // balances can only come from disk. It needs its own initialize() call before the ids are
    // known.
    StoreInventory reopened;
    ASSERT_TRUE(reopened.open(m_path));
    ASSERT_TRUE(reopened.initialize(assets()));
    EXPECT_EQ(reopened.balance("currency_silver").balance, 1234);
    EXPECT_EQ(reopened.balance("item_12").balance, 1);
}

TEST_F(StoreInventoryTest, FaultyDeclarationsAreRefusedAndTheOldOnesKept)
{
    // Each faulty set differs from the valid one in a single point: an id used twice, a category
    // naming an undeclared item, or a pack paying an undeclared currency.
    store::StoreAssets twice = assets();
    twice.goods.push_back({"Again", "", "item_3"});
    EXPECT_FALSE(m_inventory.initialize(twice));

    store::StoreAssets badCategory = assets();
    badCategory.categories.push_back({"Nothing", {"item_404"}});
    EXPECT_FALSE(m_inventory.initialize(badCategory));

    store::StoreAssets badPack = assets();
    badPack.currencyPacks[0].currencyItemId = "currency_ruby";
    EXPECT_FALSE(m_inventory.initialize(badPack));

    // After three refusals the first declarations still apply, and item_12 can still be given.
    EXPECT_TRUE(m_inventory.isDeclared("item_12"));
    EXPECT_TRUE(m_inventory.give("item_12", 1).ok());
}

TEST_F(StoreInventoryTest, DamagedDatabaseIsMovedAsideAndAFreshOneStarted)
{
    m_inventory.close();
    // The write-ahead log and shared-memory files belong to the old database and must not be
    // combined with the text written below. Removing a file that does not exist is no error here.
    std::filesystem::remove(m_path + "-wal");
    std::filesystem::remove(m_path + "-shm");
    // The temporary stream is destroyed at the end of this statement, so the text is written out
    // before open() reads it.
    std::ofstream(m_path, std::ios::trunc) << "this is not a database, just some text that fills a page";

    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the previous sink is put back before any fatal
    // assertion can leave the test.
    const engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(m_inventory.open(m_path));
    engine::setLogSink(previous);

    EXPECT_TRUE(std::filesystem::exists(m_path + ".corrupt-1"));
    // Fatal on purpose, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(".corrupt-1"), std::string::npos);
    // The new database starts empty, yet item_3 is known without another initialize(): the
    // declarations outlive close() and open() on the same object.
    EXPECT_EQ(m_inventory.balance("item_3").balance, 0);
    EXPECT_TRUE(m_inventory.give("item_3", 2).ok());
}

TEST_F(StoreInventoryTest, UnopenableDirectoryIsReportedNotRenamed)
{
    // Uses its own inventory, because the fixture's is already open. The parent directories do not
    // exist, and SQLite does not create them.
    StoreInventory inventory;
    EXPECT_FALSE(inventory.open(m_directory + "/missing/dir/StoreInventory.sqlite"));
    EXPECT_FALSE(inventory.isOpen());
}

} // namespace
