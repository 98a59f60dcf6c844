#include "app/CSUtils.h"

#include "data/UserData.h"

const char* CSUtils::getDefaultFontName()
{
    return getFontNameForLanguage(tama::UserData::getInstance()->getLanguageCode());
}

const char* CSUtils::getFontNameForLanguage(int languageCode)
{
    switch (languageCode) {
    case 2:
        return kTraditionalChineseFont;
    case 3:
        return kSimplifiedChineseFont;
    default:
        return kJapaneseFont;
    }
}
