#pragma once

#include <functional>
#include <string>

namespace engine {

// One line of diagnostics, written to stderr unless a sink is installed (tests capture lines
// this way). Never pass secrets. Any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line only a developer wants: it reaches an installed sink always, stderr only while debug
// lines are on (setDebugLogging, or NYAMORI_LOG=debug in the environment at start).
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setDebugLogging(bool on);
bool isDebugLogging();

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

} // namespace engine
