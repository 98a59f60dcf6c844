// The generator's wrapping of the help pages' text, measured with the real font through Cairo.
#include "Canvas.h"
#include "HelpPages.h"
#include "Text.h"

#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
namespace text = assetgen::text;

// The width is given as a sample string instead of a number, so a case reads as "room for four
// kana" and holds no figure that would change with the font or the size.
struct WrapCase {
    const char* name;
    std::string text;
    // The width: as wide as this text set on one line.
    std::string widthOf;
    // The expected lines from top to bottom. An empty list means that wrapping yields no line at
    // all, not one empty line.
    std::vector<std::string> lines;
};

// Test names carry the case's name; its bytes would only clutter the list.
void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << c.name;
}

class TextWrapTest : public ::testing::TestWithParam<WrapCase> {
protected:
    Canvas m_canvas{8, 8};
    // Built by a lambda called in place, because the fields are assigned one by one. The same
    // style serves the sample width, the wrapping and the check of the result; with two different
    // styles the widths could not be compared.
    text::Style m_style = [] {
        text::Style style;
        style.size = 28;
        style.align = text::Align::Left;
        return style;
    }();
};

TEST_P(TextWrapTest, BreaksWhereTheRulesAllow)
{
    const WrapCase& c = GetParam();
    // With the sample "ああああ" the limit is the width of four full-width kana in this font, so
    // "あいうえ" just fits.
    const double width = text::measure(m_canvas.cr(), c.widthOf, m_style);
    const std::vector<std::string> lines = text::wrap(m_canvas.cr(), c.text, width, m_style);
    EXPECT_EQ(lines, c.lines);
    // Equal lines alone would not show that the expected lines themselves fit. The 0.01 leaves
    // room for rounding in the measured widths.
    for (const std::string& line : lines)
        EXPECT_LE(text::measure(m_canvas.cr(), line, m_style), width + 0.01) << line;
}

// In the first case "あいうえ" would fill the width, but then "。" would start the next line, so "え"
// moves down with it. In LoneLastCharacterAvoided five kana fit, yet only four stay on the first
// line so that "か" is not left alone. The function at the end supplies the test names, so the case
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        WrapCase{"ClosingPunctuationStaysBehind", "あいうえ。かきくけ", "ああああ", {"あいう", "え。", "かきくけ"}},
        WrapCase{"ChineseCommaStaysBehind", "小屋裡的貓咪，都會出現", "あああああ", {"小屋裡的", "貓咪，都會", "出現"}},
        // Chinese words stay whole where ICU's dictionary knows them.
        WrapCase{"ChineseWordsStayWhole", "貓咪到了釣魚場就會出現貓咪的圖示", "ああああああああ", {"貓咪到了釣魚場", "就會出現貓咪的", "圖示"}},
        WrapCase{"SmallKanaStaysBehind", "かきくけッこさし", "ああああ", {"かきく", "けッこ", "さし"}},
        WrapCase{"ProlongedMarkStaysBehind", "あいうえーおかき", "ああああ", {"あいう", "えーお", "かき"}},
        WrapCase{"OpeningBracketGoesAhead", "あいう「え」おか", "ああああ", {"あいう", "「え」", "おか"}},
        WrapCase{"LoneLastCharacterAvoided", "あいうえおか", "あああああ", {"あいうえ", "おか"}},
        WrapCase{"QuestionMarkNotAlone", "あいうえおか？", "あああああ", {"あいうえ", "おか？"}},
        WrapCase{"DigitsStayWhole", "あい12345うえ", "あい1234", {"あい", "12345", "うえ"}},
        WrapCase{"LatinWordsStayWhole", "ねこ fishing cat", "ねこ fish", {"ねこ", "fishing", "cat"}},
        WrapCase{"PhraseSpacePreferred", "ねこを えらんで タップしよう", "ああああああああああ",
                 {"ねこを えらんで", "タップしよう"}},
        WrapCase{"PhraseMarkPreferredAndNotDrawn", "ねこを\u200Bえらんで\u200Bタップしよう", "ああああああああああ",
                 {"ねこをえらんで", "タップしよう"}},
        // Without spaces, a Japanese phrase starts where kanji or katakana follows hiragana; one
        // kana between two kanji belongs to the compound.
        WrapCase{"JapanesePhraseStartsAfterHiragana", "ねこをえらんで釣り場をタップしよう", "ああああああああああ",
                 {"ねこをえらんで", "釣り場をタップしよう"}},
        WrapCase{"CompoundStaysTogether", "ねこを釣り上げると", "ああああああ", {"ねこを", "釣り上げると"}},
        WrapCase{"PhraseMarkInsideALine", "ねこを\u200Bえらぼう", "ああああああああああ", {"ねこをえらぼう"}},
        WrapCase{"LineFeedsAlwaysBreak", "ねこ\nいけ", "ああああ", {"ねこ", "いけ"}},
        WrapCase{"EmptyTextHasNoLines", "", "ああ", {}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Every help page's explanation, in every language, as the page draws it.
TEST(HelpPageBodyTest, EveryExplanationEndsAboveThePageDotsAndBreaksByTheRules)
{
    Canvas canvas(8, 8);
    const std::vector<std::string> bodies = assetgen::helpPageBodies();
    ASSERT_FALSE(bodies.empty());
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        const assetgen::HelpBodyLayout layout = assetgen::layOutHelpBody(canvas.cr(), body);
        // When the text does not fit, the message gives the number of lines and the font size the
        // layout ended with.
        EXPECT_TRUE(layout.fits) << layout.lines.size() << " lines at " << layout.style.size;
        ASSERT_FALSE(layout.lines.empty());
        for (const std::string& line : layout.lines) {
            EXPECT_LE(text::measure(canvas.cr(), line, layout.style), layout.width + 0.01) << line;
            const std::u32string chars = engine::utf8ToUtf32(line);
            // front() and back() below need at least one character.
            ASSERT_FALSE(chars.empty());
            EXPECT_FALSE(engine::LineBreaker::mayNotStartLine(chars.front())) << line;
            EXPECT_FALSE(engine::LineBreaker::mayNotEndLine(chars.back())) << line;
            EXPECT_EQ(chars.find(text::kPhraseMark), std::u32string::npos) << line;
        }
        // A text on a single line has no remainder that wrapping could have left alone.
        if (layout.lines.size() > 1) {
            std::size_t letters = 0;
            // Spaces and characters that may not start a line count as nothing. A last line of one
            // kana and a closing mark therefore counts as 1 and fails, while two kana and the mark
            // count as 2 and pass.
            for (char32_t c : engine::utf8ToUtf32(layout.lines.back()))
                letters += engine::LineBreaker::mayNotStartLine(c) || engine::LineBreaker::isSpace(c) ? 0 : 1;
            EXPECT_GE(letters, 2u) << "a lone last character: " << layout.lines.back();
        }
    }
}

} // namespace
