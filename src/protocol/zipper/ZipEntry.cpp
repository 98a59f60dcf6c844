#include "protocol/zipper/ZipEntry.h"

#include <utility>

namespace zipper {

ZipEntry::ZipEntry(std::string name_, std::uint64_t compressedSize_, std::uint64_t uncompressedSize_,
                   int year_, int month_, int day_, int hours_, int minutes_, int seconds_,
                   std::uint32_t dosDate_)
    : name(std::move(name_))
    , compressedSize(compressedSize_)
    , uncompressedSize(uncompressedSize_)
    , dosDate(dosDate_)
    , year(year_)
    , month(month_)
    , day(day_)
    , hours(hours_)
    , minutes(minutes_)
    , seconds(seconds_)
{
    timestamp = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " "
                + std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}

} // namespace zipper
