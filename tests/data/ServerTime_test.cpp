/*
 * Checks how the date in a server's HTTP headers becomes a day string and a clock difference, and
 * how the event window depends on both. getHttpHeaderDate picks the line out of the headers,
 * parseDate reads such a line, and parseHttpHeader takes the whole header text. The difference is
 * server time minus device time, so the tests pin the device clock before parsing. The last tests
 * compare my_timegm with the C library and walk the event's edges.
 */
#include "GameDataFixture.h"

#include "data/TimeText.h"

#include <engine/core/Clock.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// 2017-01-05T23:59:59Z.
constexpr long kJan5LastSecond = 1483660799;

// The time zone and the engine clock are shared by the whole process, so the fixture puts both
// back after a test; otherwise a later test would run in a foreign zone or at a frozen time.
class ServerTimeTest : public GameDataFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs before m_gameData is used, and the base tear-down runs last, for
        // the same reason in reverse.
        GameDataFixture::SetUp();
        m_gameData->setDateString("");
        m_gameData->setTimeDiff(0);
        m_gameData->setEventBeginTime(0);
        m_gameData->setEventEndTime(0);
        // The text is copied because the pointer from getenv may not survive a later setenv.
        if (const char* zone = std::getenv("TZ"))
            m_previousZone = zone, m_hadZone = true;
    }
    void TearDown() override
    {
        if (m_hadZone)
            ::setenv("TZ", m_previousZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        // A fixed time would otherwise stay in the clock singleton.
        engine::Clock::getInstance().useRealTime();
        GameDataFixture::TearDown();
    }
    // Changing TZ alone is not enough: tzset makes the C library take up the new zone.
    static void useZone(const char* zone)
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

    std::string m_previousZone;
    // Tells an unset TZ from one set to empty text, since the two are restored differently.
    bool m_hadZone = false;
};

// Puts the date line between two others, with CRLF line ends. Splitting at the line feed therefore
// leaves a carriage return on the piece.
std::string headersWith(const std::string& dateLine)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + dateLine +
           "\r\nContent-Length: 12\r\n\r\n";
}

TEST_F(ServerTimeTest, TheDateLineIsTheFirstLongerPieceHoldingDateWithItsCarriageReturn)
{
    EXPECT_EQ(tama::GameData::getHttpHeaderDate(headersWith("Date: Thu, 05 Jan 2017 23:59:59 GMT")),
              "Date: Thu, 05 Jan 2017 23:59:59 GMT\r");
    // The search looks for "Date" anywhere in a piece, so "X-Last-Date: 1" wins over the later
    // "Date:" line.
    EXPECT_EQ(tama::GameData::getHttpHeaderDate("Age: 1\nX-Last-Date: 1\nDate: later"), "X-Last-Date: 1");
    // The search is case-sensitive.
    EXPECT_EQ(tama::GameData::getHttpHeaderDate(headersWith("date: Thu, 05 Jan 2017 23:59:59 GMT")), "");
    EXPECT_EQ(tama::GameData::getHttpHeaderDate(""), "");
}

TEST_F(ServerTimeTest, ALowerCaseHeaderNameGivesNoServerDate)
{
    engine::Clock::getInstance().setFixedTime(kJan5LastSecond);
    EXPECT_FALSE(m_gameData->parseHttpHeader(headersWith("date: Thu, 05 Jan 2017 23:59:59 GMT")));
    EXPECT_EQ(m_gameData->getDateString(), "");
    EXPECT_EQ(m_gameData->getTimeDiff(), 0);
}

TEST_F(ServerTimeTest, TheLastSecondOfFiveJanuaryIsFiveJanuaryInEveryTimeZone)
{
    // In POSIX zone text the sign is reversed: JST-9 lies nine hours ahead of UTC. There the
    // tested second is already 08:59:59 on 6 January, so a day taken from local time would read
    // 20170106.
    for (const char* zone : {"UTC0", "JST-9", "PST8PDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3", "<-1130>11:30"}) {
        SCOPED_TRACE(zone);
        useZone(zone);
        engine::Clock::getInstance().setFixedTime(kJan5LastSecond);
        // The line reaches the parser with its carriage return, which must not spoil the "GMT" at
        // the end.
        ASSERT_TRUE(m_gameData->parseHttpHeader(headersWith("Date: Thu, 05 Jan 2017 23:59:59 GMT")));
        EXPECT_EQ(m_gameData->getDateString(), "20170105");
        EXPECT_EQ(m_gameData->getTimeDiff(), 0);
    }
}

TEST_F(ServerTimeTest, ADeviceClockAnHourAheadGivesMinusOneHour)
{
    engine::Clock::getInstance().setFixedTime(kJan5LastSecond + 3600);
    ASSERT_TRUE(m_gameData->parseDate("Date: Thu, 05 Jan 2017 23:59:59 GMT"));
    EXPECT_EQ(m_gameData->getTimeDiff(), -3600);
    // The device clock already reads 00:59:59 UTC on 6 January, so the day has to come from the
    // server.
    EXPECT_EQ(m_gameData->getDateString(), "20170105");
}

TEST_F(ServerTimeTest, UnreadableLinesClearTheStateAndAnEmptyLineChangesNothing)
{
    engine::Clock::getInstance().setFixedTime(kJan5LastSecond);
    const char* unreadable[] = {
        "Date: 2017-01-05T23:59:59Z",        // another format
        "Date: Thu, 32 Jan 2017 23:59:59 GMT", // no such day
        "Date: Thu, 05 Foo 2017 23:59:59 GMT", // no such month
        "Date: Thu, 05 Jan 2017 24:00:00 GMT", // no such hour
        "Date: Thu, 05 Jan 2017 23:59:59 UTC", // not GMT
        "X-Date: Thu, 05 Jan 2017 23:59:59 GMT", // found by the search, but not read
    };
    for (const char* line : unreadable) {
        SCOPED_TRACE(line);
        // Starts from values that differ from the cleared state, so that the clearing shows.
        m_gameData->setDateString("20990101");
        m_gameData->setTimeDiff(42);
        EXPECT_FALSE(m_gameData->parseDate(line));
        EXPECT_EQ(m_gameData->getDateString(), "");
        EXPECT_EQ(m_gameData->getTimeDiff(), 0);
    }
    m_gameData->setDateString("20990101");
    m_gameData->setTimeDiff(42);
    // An empty line also returns false but keeps the old values, so the return value alone does
    // not tell a caller whether the state was cleared.
    EXPECT_FALSE(m_gameData->parseDate(""));
    EXPECT_EQ(m_gameData->getDateString(), "20990101");
    EXPECT_EQ(m_gameData->getTimeDiff(), 42);
}

TEST_F(ServerTimeTest, NamesReadInAnyCaseAndFullNumbersMayLackLeadingZeros)
{
    // With the device at 0 the difference equals the server time itself.
    engine::Clock::getInstance().setFixedTime(0);
    ASSERT_TRUE(m_gameData->parseDate("Date: thursday, 5 JANUARY 2017 3:04:05 GMT"));
    EXPECT_EQ(m_gameData->getDateString(), "20170105");
    // Subtracting 86399 gives midnight, 1483574400; adding 11045 seconds for 3:04:05 gives
    // 1483585445.
    EXPECT_EQ(m_gameData->getTimeDiff(), kJan5LastSecond - 86399 + 3 * 3600 + 4 * 60 + 5);
}

TEST_F(ServerTimeTest, AServerYearBefore2000OrAfter2100IsNoServerDate)
{
    // The device clock agrees with the server in every case, so only the year decides.
    struct Case {
        const char* line;
        long serverTime;
        const char* date; // "" for no server date
    } const cases[] = {
        {"Date: Fri, 31 Dec 9999 23:59:59 GMT", 253402300799, ""},
        {"Date: Mon, 01 Jan 1900 00:00:00 GMT", -2208988800, ""},
        {"Date: Thu, 01 January 0 00:00:00 GMT", -62167219200, ""},
        {"Date: Fri, 31 Dec 1999 23:59:59 GMT", 946684799, ""},
        {"Date: Sat, 01 Jan 2000 00:00:00 GMT", 946684800, "20000101"},
        {"Date: Fri, 31 Dec 2100 23:59:59 GMT", 4133980799, "21001231"},
        {"Date: Sat, 01 Jan 2101 00:00:00 GMT", 4133980800, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::Clock::getInstance().setFixedTime(static_cast<double>(c.serverTime));
        m_gameData->setDateString("20261223");
        m_gameData->setTimeDiff(42);
        // A line is accepted exactly when the case names a date.
        EXPECT_EQ(m_gameData->parseDate(c.line), *c.date != '\0');
        EXPECT_EQ(m_gameData->getDateString(), c.date);
        // Zero in both outcomes: refused lines clear the difference, and accepted ones find the
        // two clocks equal.
        EXPECT_EQ(m_gameData->getTimeDiff(), 0);
    }

    // A year in range, but further from the device clock than the 32-bit difference holds.
    engine::Clock::getInstance().setFixedTime(kJan5LastSecond);
    // The difference is 2145484800, just below the 32-bit limit of 2147483647. The 2100 date below
    // needs 2650320000, so it is refused and clears the state.
    EXPECT_TRUE(m_gameData->parseDate("Date: Sun, 31 Dec 2084 23:59:59 GMT"));
    EXPECT_EQ(m_gameData->getTimeDiff(), 3629145599 - kJan5LastSecond);
    EXPECT_FALSE(m_gameData->parseDate("Date: Fri, 31 Dec 2100 23:59:59 GMT"));
    EXPECT_EQ(m_gameData->getDateString(), "");
    EXPECT_EQ(m_gameData->getTimeDiff(), 0);
}

TEST(TimeText, MyTimegmAgreesWithTheCLibraryAndRollsMonthsIntoYears)
{
    // Against glibc's own timegm over four centuries, leap days and century years included.
    for (int year = 1900; year <= 2400; year += 7) {
        for (int month = 0; month < 12; ++month) {
            std::tm t{};
            t.tm_year = year - 1900;
            t.tm_mon = month;
            // In a common year 29 February has to roll over to 1 March, just as timegm does it.
            t.tm_mday = month == 1 ? 29 : 28;
            t.tm_hour = 23;
            t.tm_min = 59;
            t.tm_sec = 58;
            // timegm may normalise the struct it is given, so it works on a copy.
            std::tm copy = t;
            ASSERT_EQ(tama::GameData::my_timegm(&t), static_cast<long>(::timegm(&copy))) << year << "-" << month + 1;
        }
    }
    std::tm december{};
    december.tm_year = 116;
    december.tm_mon = -1; // December 2015
    december.tm_mday = 31;
    EXPECT_EQ(tama::GameData::my_timegm(&december), 1451520000);
    std::tm thirteenth{};
    thirteenth.tm_year = 116;
    thirteenth.tm_mon = 12; // January 2017
    thirteenth.tm_mday = 1;
    EXPECT_EQ(tama::GameData::my_timegm(&thirteenth), 1483228800);
    std::tm epoch{};
    epoch.tm_year = 70;
    // Days count from 1; a zero here would mean the last day of the month before.
    epoch.tm_mday = 1;
    EXPECT_EQ(tama::GameData::my_timegm(&epoch), 0);
    // A null pointer gives 0, the same value as the epoch itself.
    EXPECT_EQ(tama::GameData::my_timegm(nullptr), 0);
}

TEST_F(ServerTimeTest, TheEventRunsFromItsBeginToItsEndBothIncluded)
{
    constexpr int kBegin = 1501513200;
    constexpr int kEnd = 1504191599;
    m_gameData->setEventBeginTime(kBegin);
    m_gameData->setEventEndTime(kEnd);
    // Server time is device time minus 100, so kBegin + 99 is one second before the start and kEnd
    // + 101 one second after the end.
    m_gameData->setTimeDiff(-100); // the device runs 100 s ahead of the server
    struct Case {
        double deviceTime;
        bool running;
    };
    const Case cases[] = {
        {kBegin + 99, false}, {kBegin + 100, true}, {kEnd + 100, true}, {kEnd + 101, false},
    };
    m_gameData->setDateString("20170801");
    for (const Case& c : cases) {
        engine::Clock::getInstance().setFixedTime(c.deviceTime);
        EXPECT_EQ(m_gameData->isInEvent(), c.running) << static_cast<long>(c.deviceTime);
    }
    m_gameData->setDateString("");
    // This moment counted as running in the loop above, so only the emptied day string changes the
    // answer.
    engine::Clock::getInstance().setFixedTime(kBegin + 100);
    EXPECT_FALSE(m_gameData->isInEvent()); // no server date known
}

} // namespace
