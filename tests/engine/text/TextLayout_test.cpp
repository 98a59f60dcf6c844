#include "FakeMeasurer.h"

#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares field by field, which allows for float rounding and lets a failure name the coordinate
// that is off.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x);
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y);
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width);
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height);
}

struct AlignCase {
    const char* name;
    TextHAlignment horizontal;
    TextVAlignment vertical;
    Rect first;  // "ab", 20 points wide
    Rect second; // "abcd", 40 points wide
};

class TextLayoutAlignment : public ::testing::TestWithParam<AlignCase> {};

// Two lines of 30 points in a 200 × 100 box.
TEST_P(TextLayoutAlignment, PlacesMeasuredLineBoxesInTheBox)
{
    const AlignCase& c = GetParam();
    TextLayoutOptions options;
    options.dimensions = Size(200, 100);
    options.horizontalAlignment = c.horizontal;
    options.verticalAlignment = c.vertical;
    options.lineHeight = 30;
    const TextLayout layout = TextLayout::compute(U"ab\nabcd", options, FakeMeasurer());
    ASSERT_EQ(layout.lines.size(), 2u);
    expectRect(layout.lines[0].box, c.first);
    expectRect(layout.lines[1].box, c.second);
    EXPECT_EQ(layout.contentSize, Size(200, 100));
    // The bounds equal the box as long as the lines stay inside it; the overflow test further down
    // shows them growing past it.
    expectRect(layout.bounds, Rect(0, 0, 200, 100));
}

// Rectangles read x, y, width, height. At the top, the first line starts at 100 − 30 = 70 and the
// second at 40. Centred, the two lines are 60 high and leave 40, so 20 lies below them and the
// lines start at 50 and 20; across, (200 − 20) / 2 = 90 and (200 − 40) / 2 = 80. At the right, the
// lines start at 200 − 20 = 180 and 200 − 40 = 160.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutAlignment,
    ::testing::Values(
        AlignCase{"LeftTop", TextHAlignment::Left, TextVAlignment::Top, {0, 70, 20, 30}, {0, 40, 40, 30}},
        AlignCase{"CenterCenter", TextHAlignment::Center, TextVAlignment::Center, {90, 50, 20, 30}, {80, 20, 40, 30}},
        AlignCase{"RightBottom", TextHAlignment::Right, TextVAlignment::Bottom, {180, 30, 20, 30}, {160, 0, 40, 30}},
        AlignCase{"RightTop", TextHAlignment::Right, TextVAlignment::Top, {180, 70, 20, 30}, {160, 40, 40, 30}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST(TextLayout, WithoutDimensionsTheBoxFitsTheLines)
{
    TextLayoutOptions options;
    options.lineHeight = 30;
    options.horizontalAlignment = TextHAlignment::Center;
    const TextLayout layout = TextLayout::compute(U"ab\nabcd", options, FakeMeasurer());
    // The widest line sets the width, 40, and two lines of 30 set the height. Alignment still
    // counts in a fitted box: the short line is centred at (40 − 20) / 2 = 10.
    EXPECT_EQ(layout.contentSize, Size(40, 60));
    expectRect(layout.lines[0].box, Rect(10, 30, 20, 30));
    expectRect(layout.lines[1].box, Rect(0, 0, 40, 30));
}

TEST(TextLayout, LineHeightSpacesTheLines)
{
    TextLayoutOptions options;
    options.lineHeight = 50;
    const TextLayout layout = TextLayout::compute(U"a\nb\nc", options, FakeMeasurer());
    ASSERT_EQ(layout.lines.size(), 3u);
    // The set line height alone gives the total, 3 × 50 = 150, whatever height the glyphs have.
    EXPECT_EQ(layout.contentSize, Size(10, 150));
    EXPECT_FLOAT_EQ(layout.lines[0].box.getMinY() - layout.lines[1].box.getMinY(), 50);
    EXPECT_FLOAT_EQ(layout.lines[1].box.getMinY() - layout.lines[2].box.getMinY(), 50);
    EXPECT_FLOAT_EQ(layout.lines[2].box.getMinY(), 0);
}

TEST(TextLayout, AnOutlineEnlargesAFittedBoxAndNarrowsTheWrapWidth)
{
    TextLayoutOptions options;
    options.lineHeight = 30;
    options.outlineWidth = 2;
    const TextLayout fitted = TextLayout::compute(U"ab\nabcd", options, FakeMeasurer());
    // The outline adds 2 on each side: 40 + 4 by 60 + 4. The line boxes keep their size and move
    // in by 2, so the outline has room around them.
    EXPECT_EQ(fitted.contentSize, Size(44, 64));
    expectRect(fitted.lines[0].box, Rect(2, 32, 20, 30));
    expectRect(fitted.lines[1].box, Rect(2, 2, 40, 30));
    expectRect(fitted.bounds, Rect(0, 0, 44, 64));

    // 50 points wide less 2 × 5 of outline leaves room for four letters.
    options.outlineWidth = 5;
    options.dimensions = Size(50, 0);
    const TextLayout wrapped = TextLayout::compute(U"abcdef", options, FakeMeasurer());
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[0].text, U"abcd");
    // A given width already includes the outline and stays 50, while the free height is 2 × 30
    // plus 2 × 5.
    EXPECT_EQ(wrapped.contentSize, Size(50, 70));
}

TEST(TextLayout, TextTallerThanTheBoxOverflowsItsBoundsNotTheBox)
{
    TextLayoutOptions options;
    options.dimensions = Size(100, 40);
    options.lineHeight = 30;
    const TextLayout layout = TextLayout::compute(U"a\nb\nc", options, FakeMeasurer());
    EXPECT_EQ(layout.contentSize, Size(100, 40));
    // Top alignment is the default, so the lines start at 40 − 30 = 10, then −20, then −50. The
    // surplus runs out below the box and nothing is cut off.
    expectRect(layout.lines[2].box, Rect(0, -50, 10, 30));
    // The bounds join the box and the lines: from −50 up to the box's top at 40, 90 in all.
    expectRect(layout.bounds, Rect(0, -50, 100, 90));
}

TEST(TextLayout, EmptyTextHasAnEmptyBoxUnlessGivenOne)
{
    TextLayoutOptions options;
    options.lineHeight = 30;
    options.outlineWidth = 3;
    // With no line to surround, the outline adds nothing; the size is 0 and not 6.
    EXPECT_EQ(TextLayout::compute(U"", options, FakeMeasurer()).contentSize, Size(0, 0));
    options.dimensions = Size(80, 20);
    const TextLayout boxed = TextLayout::compute(U"", options, FakeMeasurer());
    EXPECT_EQ(boxed.contentSize, Size(80, 20));
    EXPECT_TRUE(boxed.lines.empty());
}

} // namespace
