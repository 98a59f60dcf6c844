#pragma once

#include <cstddef>

namespace server {

// The sample news file and web pages shipped in server/ (news.json, pages/<language>/*), built
// into the executable so that a fresh data directory can be filled wherever the server runs.
// Generated at build time from the files themselves.
struct SampleFile {
    const char* path; // relative to the data directory, "/" separated
    const unsigned char* data;
    std::size_t size;
};

extern const SampleFile kSampleFiles[];
extern const std::size_t kSampleFileCount;

} // namespace server
