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
        {1, "fonts/keifont.ttf"}, {2, "fonts/DFPWaWa-B5.ttf"}, {3, "fonts/DFPWaWaW5-GB.TTF"}, {4, "fonts/keifont.ttf"}};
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
    } cases[] = {{1, U"設定", "ja"}, {2, U"代碼不正確哦！", "zh-tw"}, {3, U"代码不正确哦！", "zh-cn"}};
    for (const auto& c : cases) {
        userData->setLanguageCode(c.code);
        EXPECT_EQ(engine::FontCache::getInstance().languageFor(CSUtils::getDefaultFontName(), c.text), c.language)
            << c.code;
    }
}

} // namespace
