/*
 * Decides by the name alone, never touching a file, whether an archive entry may be unpacked.
 */
#include "protocol/SaveEntryName.h"

#include <algorithm>
#include <cctype>

namespace SaveEntryName {

namespace {

bool endsWith(const std::string& text, const std::string& ending)
{
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

bool isAllowed(const std::string& name)
{
    if (name == kDocument)
        return true;
    // A colon would name a drive ("C:x.png") or a stream on some systems.
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\:") != std::string::npos)
        return false;
    // Bytes from 0x80 up pass, so UTF-8 photo names are accepted.
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return false;
    // Endings match in any case ("A.PNG" passes), while kDocument above must match exactly.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return endsWith(lower, ".png") || endsWith(lower, ".jpg") || endsWith(lower, ".jpeg");
}

} // namespace SaveEntryName
