#include "shop/ShopRules.h"

#include "ShopFixture.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShopRules, PagesOfEightWithWrapAround)
{
    EXPECT_EQ(ShopRules::getPageCount(0), 1);
    EXPECT_EQ(ShopRules::getPageCount(1), 1);
    EXPECT_EQ(ShopRules::getPageCount(8), 1);
    EXPECT_EQ(ShopRules::getPageCount(9), 2);
    EXPECT_EQ(ShopRules::getPageCount(16), 2);
    EXPECT_EQ(ShopRules::getPageCount(17), 3);
    EXPECT_EQ(ShopRules::getNextPage(1, 2), 0);
    EXPECT_EQ(ShopRules::getPreviousPage(0, 2), 1);
    EXPECT_EQ(ShopRules::getPreviousPage(0, 1), 0);
    EXPECT_EQ(ShopRules::getItemIndex(0, 0, 1), 0);
    EXPECT_EQ(ShopRules::getItemIndex(0, 1, 4), 7);
    EXPECT_EQ(ShopRules::getItemIndex(1, 0, 1), 8);
}

TEST(ShopRules, QuantityFromTheSlider)
{
    struct Case {
        int money, price, percent, count, total;
    } cases[] = {
        {50, 100, 0, 1, 100},       // short of one unit: one at its price
        {50, 100, 100, 1, 100},
        {100, 100, 0, 1, 100},      // 0 per cent still buys one
        {1000, 100, 100, 10, 1000},
        {1000, 100, 50, 5, 500},
        {1000, 100, 15, 2, 200},    // 1.5 rounds away from zero
        {1000, 100, 14, 1, 100},
        {1000, 100, 25, 3, 300},    // 2.5 rounds up too
        {1000000, 10, 100, 100, 1000}, // never more than 100
        {1000000, 10, 37, 37, 370},
        {999, 100, 100, 9, 900},    // floor of the affordable count
    };
    for (const Case& c : cases) {
        const ShopRules::Quantity q = ShopRules::getQuantity(c.money, c.price, c.percent);
        EXPECT_EQ(q.count, c.count) << c.money << " " << c.price << " " << c.percent;
        EXPECT_EQ(q.total, c.total) << c.money << " " << c.price << " " << c.percent;
    }
}

TEST(ShopRules, QuantityUsesSinglePrecision)
{
    // 2^25 - 1 rounds to 2^25 in single precision, so with a price of 2^24 two units look
    // affordable where exact arithmetic says one; buyItem then refuses the total.
    EXPECT_EQ(ShopRules::getQuantity(33554431, 16777216, 100).count, 2);
    EXPECT_EQ(ShopRules::getQuantity(33554431, 16777216, 0).count, 1);
}

TEST(ShopRules, DetailStyleByLengthInBytes)
{
    struct Case {
        size_t bytes;
        float fontSize, lineHeight, y;
    } cases[] = {
        {91, 23, 30, 180}, {90, 23, 52, 174}, {52, 23, 52, 174}, {51, 28, 52, 180}, {0, 28, 52, 180},
    };
    for (const Case& c : cases) {
        const ShopRules::DetailStyle style = ShopRules::getDetailStyle(std::string(c.bytes, 'a'));
        EXPECT_EQ(style.fontSize, c.fontSize) << c.bytes;
        EXPECT_EQ(style.lineHeight, c.lineHeight) << c.bytes;
        EXPECT_EQ(style.position.x, -230.0f) << c.bytes;
        EXPECT_EQ(style.position.y, c.y) << c.bytes;
    }
    // Seventeen Japanese characters are 51 bytes, eighteen are 54: bytes count, not characters.
    EXPECT_EQ(ShopRules::getDetailStyle("あいうえおかきくけこさしすせそたち").fontSize, 28.0f);
    EXPECT_EQ(ShopRules::getDetailStyle("あいうえおかきくけこさしすせそたちつ").fontSize, 23.0f);
}

using ShopRulesSave = ShopFixture;

TEST_F(ShopRulesSave, OnlyOwnedTypeTwoItemsAreOneOff)
{
    const engine::VariantMap furniture = item(12, 30, true, 2);
    const engine::VariantMap food = item(3, 100, false, 1);
    EXPECT_FALSE(ShopRules::isOwnedOneOff(furniture));
    userData->addItemNumber(12, 1);
    userData->addItemNumber(3, 1);
    EXPECT_TRUE(ShopRules::isOwnedOneOff(furniture));
    EXPECT_FALSE(ShopRules::isOwnedOneOff(food));
}
