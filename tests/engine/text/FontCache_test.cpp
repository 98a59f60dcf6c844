/*
 * Checks how font names become usable faces: a lookup in the search paths, a substitute from the
 * system's fonts, caching of opened faces, and switching fonts within a string. The tests use
 * fonts installed on the machine, so they check properties such as glyph coverage and leave the
 * choice of substitute open. Log lines are captured because substitutions and failures are
 * expected to be reported there. FontCache is a singleton, so faces and language settings carry
 * over from one test to the next.
 */
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// scripts/setup installs WenQuanYi Micro Hei for the CJK languages.
const std::string kCjkFontDir = "/usr/share/fonts/truetype/wqy";

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The search paths and the log sink are process-wide, so both are saved here and put back
        // in TearDown().
        m_savedSearchPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_TEST_DATA_DIR)});
        m_previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        // The installed sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed; a later log line would otherwise write into a dead vector.
        setLogSink(m_previousSink);
        FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
    }

    static FontCache& fonts() { return FontCache::getInstance(); }

    std::vector<std::string> logLines;

private:
    std::vector<std::string> m_savedSearchPaths;
    LogSink m_previousSink;
};

struct LanguageCase {
    const char* fontName;
    const char* language;
    std::u32string sample;
};

TEST_F(FontCacheTest, FontsTheGameDoesNotShipResolveToOneWithEveryGlyphOfTheirLanguage)
{
    const LanguageCase cases[] = {
        {"fonts/keifont.ttf", "ja", U"ねこを釣りました。新しい猫が来たよ！ネコ　ｶﾀｶﾅ「鯛」"},
        {"fonts/DFPWaWa-B5.ttf", "zh-tw", U"貓咪釣到一條魚了！請選擇餌料，開始釣魚。"},
        {"fonts/DFPWaWaW5-GB.TTF", "zh-cn", U"猫咪钓到一条鱼了！请选择饵料，开始钓鱼。"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.fontName);
        // The language belongs to the font name in the shared cache and must be set before
        // resolveFont(), which uses it to pick a substitute.
        fonts().setFontLanguage(c.fontName, c.language);
        const std::optional<FontLocation> location = fonts().resolveFont(c.fontName, c.sample);
        ASSERT_TRUE(location);
        FontFace* face = fonts().getFace(*location, 24);
        ASSERT_NE(face, nullptr);
        // Checks the sample one code point at a time, so punctuation, full-width spaces and
        // half-width kana need glyphs too. A single gap would show up as a missing character in
        // the game's text.
        for (char32_t ch : c.sample)
            EXPECT_TRUE(face->hasGlyph(ch)) << "U+" << std::hex << unsigned(ch) << " missing in " << location->path;
        fonts().setFontLanguage(c.fontName, "");
    }
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.front().find("fonts/keifont.ttf"), std::string::npos) << "the substitution is logged";
}

TEST_F(FontCacheTest, AFontInTheSearchPathsWinsOverFontconfig)
{
    FileUtils::getInstance().setSearchPaths({kCjkFontDir});
    const std::optional<FontLocation> location = fonts().resolveFont("wqy-microhei.ttc", U"abc");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->path, kCjkFontDir + "/wqy-microhei.ttc");
    // A file found directly is no substitution, so nothing may be logged.
    EXPECT_TRUE(logLines.empty());
}

// Path, size and outline together identify a face. Repeating a request returns the same pointer,
// while changing the size or the outline gives a different one.
TEST_F(FontCacheTest, FacesAreOpenedOncePerSizeAndOutline)
{
    const FontLocation location{kCjkFontDir + "/wqy-microhei.ttc", 0};
    FontFace* face = fonts().getFace(location, 20);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(fonts().getFace(location, 20), face);
    EXPECT_NE(fonts().getFace(location, 21), face);
    FontFace* outlined = fonts().getFace(location, 20, 2);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(outlined, face);
    EXPECT_EQ(outlined->getOutline(), 2);

    EXPECT_EQ(fonts().getFace(location, 0), nullptr);
    EXPECT_EQ(fonts().getFace(FontLocation{"/no/such/font.ttf", 0}, 20), nullptr);
    // Size 0 and the missing file each return null and log one line; the successful requests above
    // log nothing.
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(FontCacheTest, CharactersTheFaceLacksComeFromAnotherFont)
{
    // A Latin-only face, if the machine has one: fontconfig's answer for a Western family.
    const std::optional<FontLocation> latin = fonts().resolveFont("DejaVu Sans", U"abc");
    ASSERT_TRUE(latin);
    FontFace* primary = fonts().getFace(*latin, 20);
    ASSERT_NE(primary, nullptr);
    // The test needs a primary font without this character. Where the system's answer already
    // covers it, no fallback would happen and the run counts below would be wrong.
    if (primary->hasGlyph(U'猫'))
        GTEST_SKIP() << "the only sans-serif font here covers CJK too: " << latin->path;

    const FontSet set(*primary, "ja");
    const std::vector<FontSet::Run> runs = set.splitRuns(U"cat 猫 fish");
    // Three runs and not four: the space after the CJK character stays with the fallback font,
    // although the primary has one too. Switching back just for a space would split the text for
    // no gain.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, primary);
    EXPECT_EQ(runs[0].text, U"cat ");
    EXPECT_NE(runs[1].face, primary);
    EXPECT_TRUE(runs[1].face->hasGlyph(U'猫'));
    EXPECT_EQ(runs[1].text, U"猫 ");
    EXPECT_EQ(runs[2].face, primary);
    // Each run has to be measured with its own face, since the advance widths differ between
    // fonts.
    EXPECT_FLOAT_EQ(set.measureWidth(U"cat 猫 fish"), runs[0].face->measureWidth(runs[0].text) +
                                                         runs[1].face->measureWidth(runs[1].text) +
                                                         runs[2].face->measureWidth(runs[2].text));
}

// Kana settles the matter even beside Han characters, which Japanese and Chinese share. Han
// characters without kana are taken as simplified Chinese, and Hangul as Korean.
TEST(FontCacheLanguage, GuessesTheLanguageFromTheScript)
{
    EXPECT_EQ(FontCache::guessLanguage(U"ねこ"), "ja");
    EXPECT_EQ(FontCache::guessLanguage(U"猫を釣る"), "ja") << "kana anywhere makes it Japanese";
    EXPECT_EQ(FontCache::guessLanguage(U"猫咪"), "zh-cn");
    EXPECT_EQ(FontCache::guessLanguage(U"고양이"), "ko");
    EXPECT_EQ(FontCache::guessLanguage(U"cat"), "");
}

} // namespace
