// The generator's wrapping of the help pages' text, measured with the real font through Cairo.
#include "Canvas.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
namespace text = assetgen::text;

struct WrapCase {
    const char* name;
    std::string text;
    // The width: as wide as this text set on one line.
    std::string widthOf;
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
    const double width = text::measure(m_canvas.cr(), c.widthOf, m_style);
    const std::vector<std::string> lines = text::wrap(m_canvas.cr(), c.text, width, m_style);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines)
        EXPECT_LE(text::measure(m_canvas.cr(), line, m_style), width + 0.01) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        WrapCase{"ClosingPunctuationStaysBehind", "あいうえ。かきくけ", "ああああ", {"あいう", "え。", "かきくけ"}},
        WrapCase{"ChineseCommaStaysBehind", "貓咪到了，釣魚場就會", "ああああ", {"貓咪到", "了，釣魚", "場就會"}},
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
