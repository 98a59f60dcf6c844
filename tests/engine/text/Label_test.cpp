/*
 * Lays out real labels in one font and checks the result through the measured lines, the content
 * size and the shown font size. A test changes a label and reads it back with no director step
 * between, so each read depends on the layout being current at once. The director is reset around
 * each test because it is shared by the whole process. Exact widths depend on the font, so the
 * checks compare labels with each other, with their box or with the line height. The parameterised
 * part covers shrinking text to fit its box.
 */
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontSet.h"
#include "engine/text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }

    // Without dimensions the box is fitted to the text, so the content size is the natural size.
    // The size of 24 is also what the shrinking test below expects to get back.
    static RefPtr<Label> make(const std::string& text, const Size& dimensions = Size())
    {
        return Label::createWithTTF(text, "fonts/keifont.ttf", 24, dimensions);
    }
};

TEST_F(LabelTest, WrapsInsideItsWidthAndKeepsTheBox)
{
    // A height of 0 leaves the box open downwards: only the width of 120 limits the text, and the
    // height follows from the number of lines.
    RefPtr<Label> label = make("ねこを釣りました。Cats like fishing very much", Size(120, 0));
    ASSERT_FALSE(label->getFontPath().empty());
    EXPECT_GE(label->getStringNumLines(), 3u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 120);
    EXPECT_FLOAT_EQ(label->getContentSize().height, float(label->getStringNumLines()) * label->getLineHeight());
    for (const TextLayout::Line& line : label->getTextLayout().lines) {
        EXPECT_LE(line.box.size.width, 120.0f);
        EXPECT_GE(line.box.getMinX(), 0.0f);
    }
    // Latin words stay whole.
    for (const TextLayout::Line& line : label->getTextLayout().lines) {
        // No word in the text ends in "i" or "C", so a line ending in either was cut inside a
        // word.
        EXPECT_NE(line.text.back(), U'i') << "a wrap inside \"fishing\" or \"like\"";
        EXPECT_NE(line.text.back(), U'C');
    }
}

TEST_F(LabelTest, ControlCharactersOtherThanLineBreaksTakeNoRoom)
{
    // Some Chinese texts begin with backspace bytes; they must not show as boxes or push the
    // words aside.
    RefPtr<Label> plain = make("7只");
    RefPtr<Label> marked = make("7\b\b只\x7f");
    ASSERT_FALSE(marked->getFontPath().empty());
    EXPECT_FLOAT_EQ(marked->getContentSize().width, plain->getContentSize().width);
    ASSERT_EQ(marked->getTextLayout().lines.size(), 1u);
    EXPECT_EQ(marked->getTextLayout().lines[0].text, U"7只");
    EXPECT_EQ(marked->getString(), "7\b\b只\x7f") << "the string itself is kept";
    // Only the backspace is dropped here; the line feed after it still breaks, giving "a" and "b".
    EXPECT_EQ(make("a\b\nb")->getStringNumLines(), 2u);
}

TEST_F(LabelTest, ACharacterNoFontHasIsDrawnAsItsLookAlike)
{
    // The wave dash of Japanese texts is missing from many Chinese fonts, the full-width tilde
    // from some Japanese ones; whichever is missing here is drawn as the other.
    const std::u32string original = U"0:00 \u301C 12 \uFF5E \u2212";
    FontCache& cache = FontCache::getInstance();
    // The face is chosen for the whole text and opened at 24, as the label below does with the
    // same string, so that both can be compared.
    const auto location = cache.resolveFont("fonts/keifont.ttf", original);
    ASSERT_TRUE(location);
    FontFace* face = cache.getFace(*location, 24);
    ASSERT_NE(face, nullptr);
    const FontSet fonts(*face, cache.languageFor("fonts/keifont.ttf", original));
    const std::u32string shown = fonts.withLookAlikes(original);
    // Replacement is one for one. The loop and the fixed index below rely on positions in both
    // strings matching.
    ASSERT_EQ(shown.size(), original.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (fonts.canDraw(original[i])) {
            EXPECT_EQ(shown[i], original[i]) << i << ": a drawable character stays";
        } else if (shown[i] != original[i]) {
            // A character may also stay undrawable when its look-alike is missing too, so only an
            // actual replacement has to be drawable.
            EXPECT_TRUE(fonts.canDraw(shown[i])) << i;
        }
    }
    // Index 5 is the wave dash, after "0:00" and a space. The second half lets the check pass on
    // fonts that have neither form.
    EXPECT_TRUE(fonts.canDraw(shown[5]) || !fonts.canDraw(U'\uFF5E')) << "the wave dash is drawable one way or the other";

    RefPtr<Label> label = make("0:00 \u301C 12 \uFF5E \u2212");
    ASSERT_EQ(label->getTextLayout().lines.size(), 1u);
    EXPECT_EQ(label->getTextLayout().lines[0].text, shown);
}

TEST_F(LabelTest, ChangesLayOutAgainAtOnce)
{
    RefPtr<Label> label = make("cat");
    // A centred anchor makes the anchor in points half the width, so a stale width would show up
    // in it after the text changes.
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    const float shortWidth = label->getContentSize().width;
    label->setString("cat and fish");
    EXPECT_GT(label->getContentSize().width, shortWidth);
    EXPECT_FLOAT_EQ(label->getBoundingBox().size.width, label->getContentSize().width)
        << "the bounding box sees the new size without waiting for a draw";
    EXPECT_FLOAT_EQ(label->getAnchorPointInPoints().x, label->getContentSize().width * 0.5f);

    label->setString("cat\nand\nfish");
    EXPECT_EQ(label->getStringNumLines(), 3u);
    label->setFontSize(48);
    EXPECT_GT(label->getLineHeight(), 40.0f);
}

TEST_F(LabelTest, LineHeightAndOutlineSizeTheFittedBox)
{
    RefPtr<Label> label = make("ねこ\n猫咪\n貓");
    const Size natural = label->getContentSize();
    EXPECT_FLOAT_EQ(natural.height, 3 * label->getLineHeight());

    // Three lines of 50 make the 150 below. Setting 0 afterwards returns to the font's own line
    // height, and the box must come back to exactly its natural size.
    label->setLineHeight(50);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 50);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 150);
    label->setLineHeight(0);
    EXPECT_EQ(label->getContentSize(), natural);

    // The outline adds its 3 points on both sides of the whole box, so 6 in each direction, and
    // not once per line: three lines still grow by 6 in height.
    label->enableOutline(Color4B(0, 0, 0, 255), 3);
    EXPECT_FLOAT_EQ(label->getContentSize().width, natural.width + 6);
    EXPECT_FLOAT_EQ(label->getContentSize().height, natural.height + 6);
    label->disableOutline();
    EXPECT_EQ(label->getContentSize(), natural);
}

TEST_F(LabelTest, AlignmentMovesTheMeasuredLinesInTheBox)
{
    RefPtr<Label> label = make("ab\nabcdef", Size(300, 200));
    label->setAlignment(TextHAlignment::Right, TextVAlignment::Bottom);
    const TextLayout& layout = label->getTextLayout();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].box.getMaxX(), 300);
    EXPECT_FLOAT_EQ(layout.lines[1].box.getMaxX(), 300);
    EXPECT_LT(layout.lines[0].box.size.width, layout.lines[1].box.size.width);
    // The y axis points up, so the last line of bottom-aligned text rests at 0 and the first line
    // lies above it.
    EXPECT_FLOAT_EQ(layout.lines[1].box.getMinY(), 0);

    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    const TextLayout& centred = label->getTextLayout();
    EXPECT_FLOAT_EQ(centred.lines[0].box.getMidX(), 150);
    EXPECT_FLOAT_EQ(centred.lines[1].box.getMidX(), 150);
    // The block runs from the top of the first line to the bottom of the last; its middle must be
    // half the box height of 200.
    EXPECT_FLOAT_EQ((centred.lines[0].box.getMaxY() + centred.lines[1].box.getMinY()) * 0.5f, 100);
}

// One row of the shrinking table. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct ShrinkCase {
    const char* name;
    const char* text;
    float fontSize;
    Size box;
    float lineHeight; // 0: the font's
    // What the shown size must be: the size asked for, smaller, or the size asked for although
    // the text sticks out (nothing down to the floor fits).
    enum { Kept, Shrunk, StillOverflowing } outcome;
    // Counted at the size finally shown, which can be fewer than at the size asked for.
    std::size_t lines;
};

class LabelShrink : public LabelTest, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(LabelShrink, KeepsTheTextInsideItsBoxDownToTheFloor)
{
    const ShrinkCase& c = GetParam();
    RefPtr<Label> label = Label::createWithTTF(c.text, "fonts/keifont.ttf", c.fontSize, c.box);
    label->setLineHeight(c.lineHeight);
    ASSERT_FALSE(label->getFontPath().empty());
    EXPECT_FLOAT_EQ(label->getFontSize(), c.fontSize) << "the size asked for stays what it was";
    switch (c.outcome) {
    case ShrinkCase::Kept:
        EXPECT_FLOAT_EQ(label->getShownFontSize(), c.fontSize);
        EXPECT_FALSE(label->isOverflowing());
        break;
    case ShrinkCase::Shrunk:
        EXPECT_LT(label->getShownFontSize(), c.fontSize);
        // Together with the check above, this can only hold for a requested size above the floor,
        // so a row with a smaller size cannot expect Shrunk.
        EXPECT_GE(label->getShownFontSize(), std::min(c.fontSize, Label::kMinShrunkFontSize));
        EXPECT_FALSE(label->isOverflowing());
        break;
    case ShrinkCase::StillOverflowing:
        // When nothing fits, the label goes back to the full size instead of staying at the floor.
        EXPECT_FLOAT_EQ(label->getShownFontSize(), c.fontSize) << "no size down to the floor fits";
        EXPECT_TRUE(label->isOverflowing());
        break;
    }
    EXPECT_EQ(label->getStringNumLines(), c.lines);
    // This holds for overflowing rows too, since their text still wraps to the width and sticks
    // out in height. Each row therefore needs a box width above 0.
    for (const TextLayout::Line& line : label->getTextLayout().lines)
        EXPECT_LE(line.box.size.width, c.box.width + 0.5f);
    if (c.lineHeight > 0) {
        EXPECT_FLOAT_EQ(label->getTextLayout().lines[0].box.size.height,
                        c.lineHeight * label->getShownFontSize() / c.fontSize)
            << "a line height of its own shrinks with the font";
    }
}

// Taking a full-width character to be as wide as the font size, the rows can be traced. Five
// characters at 25 need 125 points, so a card of 110 needs a size of 22 or less, and its line
// height of 30 becomes 26.4 at 22. Eleven characters at 28 need 308 in a box of 300, one character
// too many. Twelve at 14 in a width of 60 go four to a line, hence three lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelShrink,
    ::testing::Values(
        ShrinkCase{"FitsAsItIs", "ねこまんま", 24, Size(200, 40), 0, ShrinkCase::Kept, 1},
        ShrinkCase{"ANameWiderThanItsCardShrinksOntoOneLine", "ねこまんま\n×5", 25, Size(110, 80), 30,
                   ShrinkCase::Shrunk, 2},
        ShrinkCase{"AButtonTextShrinksRatherThanLeaveACharacterAlone", "ねこハウスのあそびかた", 28,
                   Size(300, 60), 0, ShrinkCase::Shrunk, 1},
        ShrinkCase{"ALittleSmallerToSaveALine", "この写真をローカルに保存しますか？", 30, Size(480, 90), 0,
                   ShrinkCase::Shrunk, 1},
        ShrinkCase{"ALatinWordWiderThanTheBox", "Catcatcatcat", 30, Size(150, 60), 0, ShrinkCase::Shrunk, 1},
        ShrinkCase{"TooMuchForTheBoxEvenAtTheFloor", "ねこがさかなをつりました。ねこがさかなをつりました。", 30,
                   Size(100, 40), 0, ShrinkCase::StillOverflowing, 9},
        ShrinkCase{"ASizeBelowTheFloorIsNeverShrunk", "ねこがさかなをつりました", 14, Size(60, 20), 0,
                   ShrinkCase::StillOverflowing, 3},
        ShrinkCase{"WithoutAHeightOnlyTheWidthCounts", "ねこがさかなをつりました", 24, Size(100, 0), 0, ShrinkCase::Kept,
                   3}),
    [](const ::testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

TEST_F(LabelTest, ShrinkingCanBeTurnedOffAndFollowsEveryChange)
{
    // Eleven characters at 24 are wider than 200, and wrapped onto a second line they are too tall
    // for 40. That is why the same text overflows once shrinking is off.
    RefPtr<Label> label = make("ねこハウスのあそびかた", Size(200, 40));
    EXPECT_LT(label->getShownFontSize(), 24);
    label->setShrinkToFit(false);
    EXPECT_FLOAT_EQ(label->getShownFontSize(), 24);
    EXPECT_TRUE(label->isOverflowing());
    label->setShrinkToFit(true);
    label->setString("ねこ");
    EXPECT_FLOAT_EQ(label->getShownFontSize(), 24) << "a short text goes back to the size asked for";
    label->setDimensions(30, 40);
    EXPECT_LT(label->getShownFontSize(), 24);
}

TEST_F(LabelTest, BadValuesAreLoggedAndReplaced)
{
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one must be put back before the test
    // returns. The checks in between use EXPECT, because a failing ASSERT would leave early and
    // skip that.
    auto previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    RefPtr<Label> label = make("cat");
    label->setFontSize(NAN);
    EXPECT_FLOAT_EQ(label->getFontSize(), 1);
    // Each dimension is replaced on its own: the negative width and the NaN height both become 0,
    // which means no limit.
    label->setDimensions(-5, NAN);
    EXPECT_EQ(label->getDimensions(), Size(0, 0));
    // The first two bytes of a three-byte character. They become one replacement character, so
    // there is still a line to look at.
    label->setString("\xE3\x81");
    EXPECT_EQ(label->getStringNumLines(), 1u);
    EXPECT_EQ(label->getTextLayout().lines[0].text, U"\uFFFD");
    setLogSink(previous);
    EXPECT_FALSE(lines.empty());
}

} // namespace
