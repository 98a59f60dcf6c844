// Refused requests under a flood: a few log lines a second per reason, with the count of the rest.
#include "RefusalLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The clock is passed in as a number, so two seconds of flood run without waiting. Requests 0 to
// 2999 fall in the second that starts at 100.0: the first is written and the other 2999 are only
// counted. Request 3000 comes at exactly 101.0 and opens the next second, so the first summary has
// to appear before its line.
TEST(RefusalLog, AFloodGivesOneLineAndOneSummaryASecondPerReason)
{
    std::vector<std::string> lines;
    server::RefusalLog log([&lines](const std::string& line) { lines.push_back(line); });

    // 3000 refusals a second for two seconds, on a clock the test moves.
    for (int i = 0; i < 6000; ++i)
        log.refused("rate limit", "server: GET /app-dm/backups/{id} 200 0.1 ms #" + std::to_string(i), 100.0 + i / 3000.0);
    // No later refusal closes the second window, so its summary comes out only through this flush.
    log.flush(102.5);
    const std::vector<std::string> expected = {
        "server: GET /app-dm/backups/{id} 200 0.1 ms #0",
        "server: refused 2999 more requests in the last second: rate limit",
        "server: GET /app-dm/backups/{id} 200 0.1 ms #3000",
        "server: refused 2999 more requests in the last second: rate limit",
    };
    EXPECT_EQ(lines, expected);
}

TEST(RefusalLog, ReasonsAreCountedApartAndALoneRefusalIsWrittenWhole)
{
    std::vector<std::string> lines;
    server::RefusalLog log([&lines](const std::string& line) { lines.push_back(line); });
    log.refused("not found", "server: GET /x 404", 10.0);
    log.refused("rate limit", "server: GET /app-dm/a 200", 10.1);
    log.refused("not found", "server: GET /y 404", 10.2);
    log.refused("not found", "server: GET /z 404", 10.3);
    log.flush(10.9);
    // The two lines are the first refusal of each reason; /y and /z are only counted so far.
    EXPECT_EQ(lines.size(), 2u) << "nothing is summed up before its second is over";
    // More than a second after both first refusals, "not found" has two to report, while "rate
    // limit" held nothing back and gets no summary.
    log.flush(11.2);
    log.refused("rate limit", "server: GET /app-dm/b 200", 11.2);
    // A lone refusal leaves no count behind, so even a late flush adds no line.
    log.flush(20.0);
    const std::vector<std::string> expected = {
        "server: GET /x 404",
        "server: GET /app-dm/a 200",
        "server: refused 2 more requests in the last second: not found",
        "server: GET /app-dm/b 200",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
