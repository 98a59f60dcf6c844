#include "AppFixture.h"

#include "app/CSUtils.h"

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

} // namespace
