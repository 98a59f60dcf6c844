#pragma once

#include <string>

namespace assetgen {

// The help pages' titles and explanations in Traditional ("tc") and Simplified ("sc") Chinese
// and English ("en"), page by page as HelpPages.cpp draws them in Japanese.
struct HelpPageText {
    const char* title;
    const char* body;
};

// The languages the translated pages are drawn in, and the folder each goes to under its book.
inline constexpr const char* kHelpLanguages[] = {"tc", "sc", "en"};

// The page `index` (0-based) of the garden or house book in `language`; nullptr texts when the
// table has no such page.
HelpPageText helpPageText(bool house, int index, const std::string& language);

} // namespace assetgen
