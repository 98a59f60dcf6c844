/*
 * Covers the dynamic value type: conversions between its kinds, value semantics of nested
 * containers, and lookups that find nothing. Reading a value as another kind doesn't fail but
 * gives a neutral result, such as 0 or an empty map.
 */
#include "engine/core/Variant.h"

#include <gtest/gtest.h>

#include <utility>

using engine::Variant;
using engine::VariantList;
using engine::VariantMap;

TEST(Variant, ConvertsBetweenKinds)
{
    // One value with its expected reading as each kind; asString also labels the row in failure
    // messages.
    struct Case {
        Variant value;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    // Fractions are cut toward zero, so -2.75 becomes -2. Text is read up to the first character
    // that can't continue a number: "-7.5e1x" gives -75 and "cat" gives 0, yet "cat" still counts
    // as true.
    const Case cases[] = {
        {Variant(), 0, 0.0, false, ""},
        {Variant(42), 42, 42.0, true, "42"},
        {Variant(-2.75), -2, -2.75, true, "-2.75"},
        {Variant(2.75f), 2, 2.75, true, "2.75"},
        {Variant(true), 1, 1.0, true, "true"},
        {Variant(false), 0, 0.0, false, "false"},
        {Variant("12 cats"), 12, 12.0, true, "12 cats"},
        {Variant("3.9"), 3, 3.9, true, "3.9"},
        {Variant("-7.5e1x"), -75, -75.0, true, "-7.5e1x"},
        {Variant("cat"), 0, 0.0, true, "cat"},
        {Variant("0"), 0, 0.0, false, "0"},
        {Variant("false"), 0, 0.0, false, "false"},
        {Variant("1734912000"), 1734912000, 1734912000.0, true, "1734912000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Variant, LargeTextNumbersKeepEveryDigit)
{
    // This is 2^53 + 1, which a double can't hold; parsing by way of double would give ...992.
    EXPECT_EQ(Variant("9007199254740993").asInt64(), 9007199254740993LL);
}

TEST(Variant, NestedContainersCopyDeeplyAndCompareByValue)
{
    VariantMap record{{"id", 3}, {"name", "Tama"}, {"tags", VariantList{1, "two", 3.0}}};
    Variant original(record);
    Variant copy = original;
    // Writes into the copy's own map; storage shared with the original would turn "Tama" into
    // "Mike" there too.
    copy.asMap()["name"] = "Mike";

    EXPECT_EQ(original.asMap().at("name").asString(), "Tama");
    EXPECT_EQ(copy.asMap().at("tags"), original.asMap().at("tags"));
    EXPECT_NE(copy, original);

    Variant moved = std::move(copy);
    EXPECT_EQ(moved.asMap().at("name").asString(), "Mike");
}

TEST(Variant, LookupsThatFindNothingGiveSharedEmptyValues)
{
    const Variant number(5);
    EXPECT_TRUE(number.asMap().empty());
    // Comparing addresses shows that the result is one lasting object, so the reference stays
    // valid after the call.
    EXPECT_EQ(&number.asMap(), &engine::emptyVariantMap());
    EXPECT_TRUE(number.asList().empty());

    VariantMap map{{"a", 1}};
    EXPECT_TRUE(engine::lookup(map, "missing").isNull());
    EXPECT_EQ(engine::lookup(map, "a").asInt(), 1);
}
