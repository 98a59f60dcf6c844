#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/text/TextMeasurer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextLayoutOptions {
    // The box to lay out in, in points; a zero width means no wrapping (the box is as wide as the
    // longest line), a zero height a box as tall as the lines.
    Size dimensions;
    TextHAlignment horizontalAlignment = TextHAlignment::Left;
    TextVAlignment verticalAlignment = TextVAlignment::Top;
    // Distance from one line's top to the next line's, in points (> 0).
    float lineHeight = 0.0f;
    // An outline this many points wide surrounds the glyphs: it takes room inside a given box
    // and makes a fitted box larger by twice the width in each direction.
    float outlineWidth = 0.0f;
    // The em height of the glyphs, in points; used to tell whether the lines fit a box of fixed
    // height (0: a line's ink is taken to be one line height tall).
    float fontSize = 0.0f;
};

// Lines of text placed in a box. Space is the label's content space: points, origin at the
// bottom-left corner of the box, y up.
struct TextLayout {
    struct Line {
        std::u32string text;
        // The line's glyphs without the outline: measured width, one line height tall.
        Rect box;
    };

    std::vector<Line> lines;
    // The box: the given dimensions, or what the lines need (outline included).
    Size contentSize;
    // Everything that may be drawn: the box and every line with its outline. Larger than the
    // box when the text does not fit in a box of fixed height.
    Rect bounds;
    // The text does not fit the box: a word, digit run or character is wider than the box's
    // width, or the lines are taller than its height (when it has one). The first line's ink is
    // counted from its top, the last one's to one font size below its top, so the leading below
    // the last line takes no room.
    bool overflows = false;

    static TextLayout compute(std::u32string_view text, const TextLayoutOptions& options,
                              const TextMeasurer& measurer);
};

} // namespace engine
