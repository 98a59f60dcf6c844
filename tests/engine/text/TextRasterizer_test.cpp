/*
 * Turns laid-out text into pixels and counts or compares their colours. The fixture finds one font
 * face, and the same face serves both the layout and the drawing, so measured boxes and drawn
 * glyphs agree. The outline width has to be given twice, to the layout and to the text style, and
 * the tests pass the same value to both. Exact pixel counts would depend on the font, so the
 * counts are only checked against low limits.
 */
#include "engine/core/Log.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontSet.h"
#include "engine/text/TextRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;

namespace {

struct Census {
    int text = 0;    // opaque text colour
    int outline = 0; // opaque outline colour
    int other = 0;   // anything visible outside the allowed area
};

class TextRasterizerTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so the tests can use the face
    // without checking it for null.
    void SetUp() override
    {
        FontCache& cache = FontCache::getInstance();
        const std::optional<FontLocation> location = cache.resolveFont("fonts/keifont.ttf", U"ねこ");
        ASSERT_TRUE(location);
        m_face = cache.getFace(*location, 32);
        ASSERT_NE(m_face, nullptr);
    }

    // Lines are spaced by the face's own line skip, and the layout measures with a font set built
    // like the one the tests draw with.
    TextLayout layOut(std::u32string_view text, int outline) const
    {
        TextLayoutOptions options;
        options.lineHeight = float(m_face->getLineSkip());
        options.outlineWidth = float(outline);
        return TextLayout::compute(text, options, FontSet(*m_face, "ja"));
    }

    // Only exact colour matches count. Antialiased edge pixels, with blended colour or partial
    // alpha, fall in neither group, so the totals stay below the number of inked pixels.
    static Census count(const TextBitmap& bitmap, Color4B text, Color4B outline)
    {
        Census census;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                const Color4B p = bitmap.getPixel(x, y);
                if (p == text)
                    ++census.text;
                else if (p == outline)
                    ++census.outline;
            }
        }
        return census;
    }

    // Comes from the font cache; the fixture never deletes it.
    FontFace* m_face = nullptr;
};

TEST_F(TextRasterizerTest, DrawsTheGlyphsInTheTextColourOverTheOutline)
{
    const Color4B red(255, 0, 0, 255);
    const Color4B blue(0, 0, 255, 255);
    const TextLayout layout = layOut(U"ねこ cat\n貓 鱼", 3);
    const TextBitmap bitmap = TextRasterizer::rasterize(layout, FontSet(*m_face, "ja"), TextStyle{red, blue, 3});
    ASSERT_FALSE(bitmap.isEmpty());
    // The bitmap covers the bounds rounded outwards to whole pixels: bounds from −0.5 to 10.2
    // would give −1 to 11, which is 12 pixels.
    EXPECT_EQ(bitmap.width, int(std::ceil(layout.bounds.getMaxX()) - std::floor(layout.bounds.getMinX())));
    EXPECT_EQ(bitmap.height, int(std::ceil(layout.bounds.getMaxY()) - std::floor(layout.bounds.getMinY())));
    EXPECT_FLOAT_EQ(bitmap.left, std::floor(layout.bounds.getMinX()));
    // The position is given in layout coordinates with y up, so the top edge is the rounded-up
    // maximum and not a minimum.
    EXPECT_FLOAT_EQ(bitmap.top, std::ceil(layout.bounds.getMaxY()));
    const Census census = count(bitmap, red, blue);
    EXPECT_GT(census.text, 200);
    EXPECT_GT(census.outline, 200);

    // The outline stays within its width of the glyphs: the bitmap's outermost rows and columns
    // touched by ink are outline, never text.
    for (int y = 0; y < bitmap.height; ++y) {
        EXPECT_NE(bitmap.getPixel(0, y), red);
        EXPECT_NE(bitmap.getPixel(bitmap.width - 1, y), red);
    }
}

TEST_F(TextRasterizerTest, WithoutAnOutlineOnlyTheTextColourShows)
{
    const Color4B white(255, 255, 255, 255);
    const Color4B black(0, 0, 0, 255);
    const TextLayout layout = layOut(U"猫咪 ねこ", 0);
    // Black is passed on purpose with a width of 0: if any of it appeared, the colour check below
    // would fail.
    const TextBitmap bitmap = TextRasterizer::rasterize(layout, FontSet(*m_face, "ja"), TextStyle{white, black, 0});
    ASSERT_FALSE(bitmap.isEmpty());
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const Color4B p = bitmap.getPixel(x, y);
            // Fully transparent pixels are skipped, since their colour is never seen. A
            // half-covered edge pixel must be white with alpha near 128; with premultiplied alpha
            // it would be grey instead.
            if (p.a > 0) {
                ASSERT_EQ(p.rgb(), white.rgb()) << x << "," << y << ": straight alpha keeps the colour at the edges";
            }
        }
    }
    EXPECT_GT(count(bitmap, white, black).text, 100);
}

TEST_F(TextRasterizerTest, BlankTextDrawsNothing)
{
    EXPECT_TRUE(TextRasterizer::rasterize(layOut(U"", 0), FontSet(*m_face, "ja"), TextStyle{}).isEmpty());
    // An outline is asked for here, but spaces have no shape to surround, so it must not produce
    // pixels either.
    EXPECT_TRUE(TextRasterizer::rasterize(layOut(U"  \n ", 2), FontSet(*m_face, "ja"), TextStyle{}).isEmpty());
}

} // namespace
