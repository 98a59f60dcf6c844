/*
 * Checks where text may be broken into lines and how UTF-8 is converted to and from UTF-32. Widths
 * come from FakeMeasurer, so each expected break can be worked out by hand without a font. Table
 * rows go through the conversion both ways, so a conversion error can show up as a wrapping
 * failure too.
 */
#include "FakeMeasurer.h"

#include "engine/text/LineBreaker.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A width of 0 turns wrapping off. The expected lines hold neither line feeds nor the spaces
// dropped at a wrap.
struct WrapCase {
    const char* name;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

class LineBreakerWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LineBreakerWrap, BreaksWhereTheRulesAllow)
{
    const WrapCase& c = GetParam();
    std::vector<std::string> lines;
    for (const std::u32string& line : LineBreaker::breakLines(utf8ToUtf32(c.text), c.width, FakeMeasurer()))
        lines.push_back(utf32ToUtf8(line));
    EXPECT_EQ(lines, c.lines);
}

// "ねこハウスのあそびかた" is 11 × 20 = 220 points. Ten characters fit in 200, which would leave "た" alone,
// so "か" moves down with it. A closing mark does not count as company: "か？" still takes "す" along.
// In "「さかな」" the "な" stays, since moving "か" would leave only "「さ" above. A phrase space is used
// when the line before it is full enough: 120 of 240 points is, 40 of 200 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakerWrap,
    ::testing::Values(
        WrapCase{"LatinWordsStayWhole", "the quick brown fox", 100, {"the quick", "brown fox"}},
        WrapCase{"SpacesAtAWrapAreDropped", "aaaa    bbbb", 50, {"aaaa", "bbbb"}},
        WrapCase{"LeadingSpacesOfAParagraphStay", "  ab", 0, {"  ab"}},
        WrapCase{"JapaneseBreaksBetweenAnyCharacters", "ねこがさかなをつる", 100, {"ねこがさか", "なをつる"}},
        WrapCase{"TraditionalChinese", "貓咪釣到一條魚了", 60, {"貓咪釣", "到一條", "魚了"}},
        WrapCase{"SimplifiedChinese", "猫咪钓到一条鱼了", 80, {"猫咪钓到", "一条鱼了"}},
        WrapCase{"ClosingPunctuationDoesNotStartALine", "ねこがさか。なを", 100, {"ねこがさ", "か。なを"}},
        WrapCase{"SmallKanaDoesNotStartALine", "ねこがさっき", 80, {"ねこが", "さっき"}},
        WrapCase{"OpeningBracketDoesNotEndALine", "ねこが「さかな」", 80, {"ねこが", "「さか", "な」"}},
        WrapCase{"MixedLatinAndJapanese", "Catを釣る fish", 60, {"Catを", "釣る", "fish"}},
        WrapCase{"ExplicitLineFeedsOfEveryKind", "a\nb\r\nc\rd\n", 0, {"a", "b", "c", "d", ""}},
        WrapCase{"LineFeedsAndWrappingTogether", "ab cd\n\nねこねこねこ", 60, {"ab cd", "", "ねこね", "こねこ"}},
        WrapCase{"AWordLongerThanTheWidthIsSplit", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        WrapCase{"ALongWordStartsOnItsOwnLine", "ab abcdefghijkl", 50, {"ab", "abcde", "fghij", "kl"}},
        WrapCase{"NarrowerThanOneCharacterStillShowsEach", "ねこ", 5, {"ね", "こ"}},
        WrapCase{"NoWidthMeansNoWrapping", "the quick brown fox", 0, {"the quick brown fox"}},
        WrapCase{"EmptyTextHasNoLines", "", 100, {}},
        WrapCase{"ProlongedSoundMarkDoesNotStartALine", "ねこがケーキ", 80, {"ねこが", "ケーキ"}},
        WrapCase{"NoLoneLastCharacter", "ねこハウスのあそびかた", 200, {"ねこハウスのあそび", "かた"}},
        WrapCase{"NoLoneLastCharacterWithItsQuestionMark", "この写真を保存しますか？", 220,
                 {"この写真を保存しま", "すか？"}},
        WrapCase{"NoLoneLastCharacterInChinese", "確定要喚回貓咪們嗎？", 180, {"確定要喚回貓咪", "們嗎？"}},
        WrapCase{"ALoneCharacterStaysWhenTheLineBeforeWouldKeepOne", "ねこが「さかな」", 80, {"ねこが", "「さか", "な」"}},
        WrapCase{"APhraseSpaceIsWhereJapaneseWraps", "タッチすると くわしく見られるよ", 240,
                 {"タッチすると", "くわしく見られるよ"}},
        WrapCase{"APhraseSpaceLeavingTheLineHalfEmptyIsPassedOver", "ねこ くわしく見られるよ", 200,
                 {"ねこ くわしく見られ", "るよ"}},
        WrapCase{"FullWidthDigitsStayTogether", "ねこ１２３４", 100, {"ねこ", "１２３４"}},
        WrapCase{"FullWidthLettersStayTogether", "ねこＣＭ", 60, {"ねこ", "ＣＭ"}},
        WrapCase{"DigitRunsStayTogether", "ねこが120匹", 80, {"ねこが", "120匹"}},
        WrapCase{"LatinWordsInJapaneseStayWhole", "iTunes Storeに接続", 150, {"iTunes Storeに", "接続"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(LineBreaker, TellsWhenAPieceHadToBeSplit)
{
    // A piece is what may not be broken inside: a word, a run of digits or a single CJK character.
    // "ab" is exactly 20 wide and fits in 20. "ね" in 10 counts as overlong although it cannot be
    // split further, and four full-width digits need 80 of the 60 given. Without a width nothing
    // is too long.
    struct Case {
        const char* text;
        float width;
        bool overlong;
    };
    for (const Case& c : {Case{"abcdefghijkl", 50, true}, Case{"ab cd", 20, false}, Case{"ねこ", 10, true},
                          Case{"ねこねこ", 40, false}, Case{"１２３４", 60, true}, Case{"the quick", 0, false}}) {
        EXPECT_EQ(LineBreaker::breakText(utf8ToUtf32(c.text), c.width, FakeMeasurer()).hasOverlongPiece, c.overlong)
            << c.text << " in " << c.width;
    }
}

TEST(LineBreaker, ClassifiesCharacters)
{
    // The view ends before the literal's terminating zero, which looping over the array itself
    // would also test. Punctuation, Hangul and half-width kana count as CJK here.
    for (char32_t c : std::u32string_view(U"ねカ猫貓鱼한。「ｱ"))
        EXPECT_TRUE(LineBreaker::isCjkCharacter(c)) << std::hex << unsigned(c);
    for (char32_t c : std::u32string_view(U"aZ9 -é"))
        EXPECT_FALSE(LineBreaker::isCjkCharacter(c)) << std::hex << unsigned(c);
    EXPECT_TRUE(LineBreaker::canBreakBetween(U'a', U'猫'));
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'a', U'b'));
    // With the check below: a break comes after a space, never before it, so the space stays with
    // the line it ends and can be dropped there.
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'a', U' '));
    EXPECT_TRUE(LineBreaker::canBreakBetween(U' ', U'b'));
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'猫', U'、'));
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'「', U'猫'));
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'a', 0x00A0)) << "a no-break space holds words together";
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'３', U'０')) << "full-width digits make one number";
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'ケ', U'ー'));
    EXPECT_FALSE(LineBreaker::canBreakBetween(U'ね', U'ゃ'));
    EXPECT_TRUE(LineBreaker::canBreakBetween(U'0', U'日'));
}

TEST(Utf8, RoundTripsAndReplacesMalformedSequences)
{
    // Covers sequences of one, three and four bytes.
    const std::string text = "Nyamori ねこ 貓 鱼 🐟";
    EXPECT_EQ(utf32ToUtf8(utf8ToUtf32(text)), text);
    EXPECT_EQ(utf8ToUtf32("\xE3\x81\xAD"), U"ね");
    // The literal is in two parts because "b" is a hex digit and would otherwise be read as part
    // of the escape. A malformed sequence gives one replacement character however many bytes it
    // has, as the four-byte case below shows.
    EXPECT_EQ(utf8ToUtf32("a\x80" "b"), U"a\uFFFDb");         // stray continuation byte
    EXPECT_EQ(utf8ToUtf32("a\xE3\x81"), U"a\uFFFD");           // truncated at the end
    EXPECT_EQ(utf8ToUtf32("\xE3\x81" "b"), U"\uFFFDb");        // truncated before a letter
    EXPECT_EQ(utf8ToUtf32("\xC0\xAF"), U"\uFFFD");             // overlong '/'
    EXPECT_EQ(utf8ToUtf32("\xED\xA0\x80"), U"\uFFFD");         // a surrogate
    EXPECT_EQ(utf8ToUtf32("\xF4\x90\x80\x80"), U"\uFFFD");     // past U+10FFFF
    // A surrogate is no character of its own, so encoding it gives the three bytes of U+FFFD.
    EXPECT_EQ(utf32ToUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
