#include "AppFixture.h"

#include "app/CSUtils.h"

#include <engine/text/FontCache.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using CSUtilsTest = AppFixture;

TEST_F(CSUtilsTest, FontsFollowTheLanguage)
{
    const std::pair<int, std::string> cases[] = {
        {1, "fonts/keifont.ttf"}, {2, "fonts/DFPWaWa-B5.ttf"}, {3, "fonts/DFPWaWaW5-GB.TTF"}, {4, "Comfortaa"}, {5, "fonts/keifont.ttf"}};
    for (const auto& [code, font] : cases) {
        userData->setLanguageCode(code);
        EXPECT_EQ(CSUtils::getDefaultFontName(), font) << code;
    }
}

// The fonts stand in through fontconfig; a guess from the text alone would take kanji-only
// Japanese and Traditional Chinese for Simplified Chinese and draw their characters in its forms.
TEST_F(CSUtilsTest, EachLanguagesFontCarriesItsLanguageWhateverTheText)
{
    const struct {
        int code;
        std::u32string text;
        std::string language;
    } cases[] = {{1, U"設定", "ja"}, {2, U"代碼不正確哦！", "zh-tw"}, {3, U"代码不正确哦！", "zh-cn"}, {4, U"Menu", "en"}};
    for (const auto& c : cases) {
        userData->setLanguageCode(c.code);
        EXPECT_EQ(engine::FontCache::getInstance().languageFor(CSUtils::getDefaultFontName(), c.text), c.language)
            << c.code;
    }
}

// English is drawn in the rounded Latin font of scripts/setup; a Japanese name in an English text
// comes from a font that has its characters.
TEST_F(CSUtilsTest, EnglishHasItsLatinFontAndCjkCharactersAFallback)
{
    engine::FontCache& fonts = engine::FontCache::getInstance();
    userData->setLanguageCode(4);
    const auto latin = fonts.resolveFont(CSUtils::getDefaultFontName(), U"Menu");
    ASSERT_TRUE(latin);
    EXPECT_NE(latin->path.find("Comfortaa"), std::string::npos) << latin->path;
    const auto kana = fonts.findFontWithGlyph(U'ね', "ja");
    ASSERT_TRUE(kana);
    EXPECT_EQ(kana->path.find("Comfortaa"), std::string::npos) << kana->path;
}

} // namespace
