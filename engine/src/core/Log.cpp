/*
 * Formats printf-style messages and passes each to the installed sink, or to stderr when there is
 * none. The debug switch matters only for stderr; a sink gets debug messages either way.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {
std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}
LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}
std::atomic<bool>& debugLogging()
{
    // The environment gives only the starting value, read on first use; setDebugLogging replaces
    // it.
    static std::atomic<bool> on = [] {
        const char* level = std::getenv("NYAMORI_LOG");
        return level != nullptr && std::strcmp(level, "debug") == 0;
    }();
    return on;
}

void emit(bool debug, const char* format, va_list args)
{
    char buffer[1024];
    // Longer messages are cut to 1023 characters.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(sinkMutex());
    // The mutex stays locked during the call and is not recursive, so a sink must not log or call
    // setLogSink.
    if (currentSink())
        currentSink()(buffer);
    else if (!debug || debugLogging())
        std::fprintf(stderr, "%s\n", buffer);
}
} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emit(false, format, args);
    va_end(args);
}

void logDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emit(true, format, args);
    va_end(args);
}

void setDebugLogging(bool on)
{
    debugLogging() = on;
}

bool isDebugLogging()
{
    return debugLogging();
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace engine
