/*
 * Checks where log lines go by pointing file descriptor 2 at a temporary file while a callback
 * runs, then reading that file back. Debug lines depend on a global switch for the terminal but
 * reach a sink either way.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// What engine::log and engine::logDebug write to stderr (no sink installed) while `write` runs.
std::string stderrOf(void (*write)())
{
    // Text still buffered from earlier must leave before the descriptor is swapped, or it would
    // end up in the capture.
    std::fflush(stderr);
    char path[] = "/tmp/nyamori-log-XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(2);
    dup2(file, 2);
    write();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    if (std::FILE* in = std::fopen(path, "r")) {
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, in))
            text.append(buffer, n);
        std::fclose(in);
    }
    close(file);
    unlink(path);
    return text;
}

TEST(Log, DebugLinesReachTheTerminalOnlyWhenAskedForButAlwaysASink)
{
    const bool before = engine::isDebugLogging();
    engine::setDebugLogging(false);
    EXPECT_EQ(stderrOf([] {
                  engine::logDebug("debug %d", 1);
                  engine::log("said %d", 2);
              }),
              "said 2\n");
    engine::setDebugLogging(true);
    EXPECT_EQ(stderrOf([] { engine::logDebug("debug %d", 3); }), "debug 3\n");

    engine::setDebugLogging(false);
    std::string captured;
    // The sink holds a reference to captured, so the previous sink must be back before that string
    // goes out of scope.
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { captured += line + "\n"; });
    engine::logDebug("to the sink");
    engine::setLogSink(previous);
    EXPECT_EQ(captured, "to the sink\n");
    engine::setDebugLogging(before);
}

} // namespace
