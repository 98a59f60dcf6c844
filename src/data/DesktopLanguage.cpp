/*
 * Turns a locale name into a language code: the name is brought to one spelling, then compared
 * with Japanese and Chinese prefixes, and what matches neither becomes kOtherLocales.
 */
#include "data/DesktopLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace tama {

namespace {

// Lower case with "-" as "_", up to the encoding or modifier ("zh_TW.UTF-8", "ja_JP@euro").
std::string normalised(std::string_view locale)
{
    std::string out;
    for (char c : locale) {
        if (c == '.' || c == '@')
            break;
        // The cast to unsigned char matters: std::tolower is undefined for negative values other
        // than EOF.
        out += c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool startsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

int DesktopLanguage::fromLocale(std::string_view locale)
{
    const std::string name = normalised(locale);
    // The underscore in the prefix keeps longer codes such as "jam" out.
    if (name == "ja" || startsWith(name, "ja_"))
        return 1;
    if (name == "zh" || startsWith(name, "zh_")) {
        for (std::string_view traditional : {"zh_tw", "zh_hk", "zh_mo", "zh_hant"}) {
            if (startsWith(name, traditional))
                return 2;
        }
        return 3;
    }
    return kOtherLocales;
}

int DesktopLanguage::fromEnvironment(const std::function<const char*(const char*)>& getenv)
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv ? getenv(variable) : std::getenv(variable);
        // The first filled variable decides alone: LC_ALL=C with LANG=ja_JP gives 4, not 1.
        if (value && *value)
            return fromLocale(value);
    }
    return kOtherLocales;
}

} // namespace tama
