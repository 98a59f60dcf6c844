#pragma once

#include <cstdint>
#include <string>

namespace server {

// The server's data directory: news.json and pages/ (the operator's), transfers.sqlite, uploads/
// and incoming/ (the server's own).
class DataDirectory {
public:
    // Creates the directory (private to its owner) when it is missing and fills it with the
    // sample news file and pages when it is empty, their dates written relative to the day of
    // `now` (seconds since 1970; SampleDates), so the sample event is running; a directory that
    // has anything in it is left as it is. False (logged) when the directory cannot be created or
    // filled.
    [[nodiscard]] static bool prepare(const std::string& directory, std::int64_t now);

    static std::string newsFile(const std::string& directory) { return directory + "/news.json"; }
    static std::string pagesDirectory(const std::string& directory) { return directory + "/pages"; }
};

} // namespace server
