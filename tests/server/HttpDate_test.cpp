/*
 * Compares formatted Unix times with literal GMT header strings, among them the epoch, the last
 * second of a day and a leap day.
 */
#include "HttpDate.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(HttpDate, FormatsTheImfFixdateInGmt)
{
    EXPECT_EQ(server::formatHttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(server::formatHttpDate(1797998847), "Wed, 23 Dec 2026 04:07:27 GMT");
    // 23:59:59 on 5 January 2017.
    EXPECT_EQ(server::formatHttpDate(1483660799), "Thu, 05 Jan 2017 23:59:59 GMT");
    // 29 February of a leap year.
    EXPECT_EQ(server::formatHttpDate(1709164800), "Thu, 29 Feb 2024 00:00:00 GMT");
}

} // namespace
