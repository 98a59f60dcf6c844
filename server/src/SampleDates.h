#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// The sample news file and pages are dated relative to the day they are put into a new data
// directory, so that a fresh server always announces a current event. In them, "{{+N FORMAT}}"
// (or "{{-N FORMAT}}") stands for the day N days after (before) that day, in the server's local
// time zone (the one the game reads the event window in), written with the strftime FORMAT
// ("{{+30 %Y/%m/%d}}", "{{+0 %-m月%-d日}}"). A mark that does not read so is left as it stands.
class SampleDates {
public:
    // The text with every mark replaced for the day of `now` (seconds since 1970).
    static std::string fill(std::string_view text, std::int64_t now);
};

} // namespace server
