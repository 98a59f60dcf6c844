#pragma once

// Text helpers for layouts: the TrueType font of the player's language. Stateless; main thread
// only (reads tama::UserData).
class CSUtils {
public:
    static constexpr const char* kJapaneseFont = "fonts/keifont.ttf";
    static constexpr const char* kTraditionalChineseFont = "fonts/DFPWaWa-B5.ttf";
    static constexpr const char* kSimplifiedChineseFont = "fonts/DFPWaWaW5-GB.TTF";

    // By tama::UserData::getLanguageCode(): 2 Traditional Chinese, 3 Simplified Chinese, any
    // other code Japanese.
    static const char* getDefaultFontName();
    static const char* getFontNameForLanguage(int languageCode);
};
