#pragma once

#include <cstdint>
#include <string>

namespace zipper {

// One entry of an archive as listed by Unzipper::entries(). The date is the entry's own (local
// time as stored in the archive, seconds in steps of two); month is 1 to 12.
struct ZipEntry {
    ZipEntry() = default;
    ZipEntry(std::string name, std::uint64_t compressedSize, std::uint64_t uncompressedSize,
             int year, int month, int day, int hours, int minutes, int seconds,
             std::uint32_t dosDate);

    // False for the default-constructed entry (no name).
    bool valid() const { return !name.empty(); }

    std::string name;
    // year "-" month "-" day " " hours ":" minutes ":" seconds, decimal without leading zeros.
    std::string timestamp;
    std::uint64_t compressedSize = 0;   // bytes stored in the archive (with any encryption header)
    std::uint64_t uncompressedSize = 0; // bytes after extraction
    std::uint32_t dosDate = 0;          // packed MS-DOS date (high 16 bits) and time (low 16 bits)
    int year = 0;
    int month = 0;
    int day = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

} // namespace zipper
