#pragma once

#include <functional>
#include <string_view>

namespace tama {

// The game's language for the desktop's locale, for a player's very first start: Japanese (1)
// for "ja*", Traditional Chinese (2) for "zh_TW", "zh_HK", "zh_MO" and "zh_Hant*", Simplified
// Chinese (3) for any other "zh*", and English (kOtherLocales) for everything else, unset, "C" and "POSIX"
// included. "-" counts as "_" and case does not matter.
class DesktopLanguage {
public:
    static constexpr int kOtherLocales = 4; // English

    static int fromLocale(std::string_view locale);
    // The locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, read
    // through `getenv` (the process environment by default).
    static int fromEnvironment(const std::function<const char*(const char*)>& getenv = nullptr);
};

} // namespace tama
