/*
 * Turns a text and a box into positioned lines, in a space whose y grows upward from the bottom
 * edge of the content. LineBreaker wraps the text first; the measured widths and the line count
 * then give the block size, the content size and the overflow flag. Alignment places one box per
 * line, and the bounds grow to take in each line with its outline. A box side of 0 is free and
 * takes the size of the text.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/LineBreaker.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// NaN, infinite and negative values become 0, which compute treats as a side without a limit.
float usable(float value)
{
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// Widths and heights are sums of rounded pixel metrics.
constexpr float kFitSlack = 0.5f;

} // namespace

TextLayout TextLayout::compute(std::u32string_view text, const TextLayoutOptions& options,
                               const TextMeasurer& measurer)
{
    TextLayout layout;
    const float outline = usable(options.outlineWidth);
    const float lineHeight = usable(options.lineHeight);
    const float boxWidth = usable(options.dimensions.width);
    const float boxHeight = usable(options.dimensions.height);

    // The outline must fit inside a given width too; at least a sliver is left for the glyphs
    // so that wrapping still puts one character per line rather than none.
    const float wrapWidth = boxWidth > 0.0f ? std::max(boxWidth - 2.0f * outline, 1.0f) : 0.0f;
    const LineBreaker::Result broken = LineBreaker::breakText(text, wrapWidth, measurer);
    const std::vector<std::u32string>& lines = broken.lines;

    std::vector<float> widths;
    widths.reserve(lines.size());
    float widest = 0.0f;
    for (const std::u32string& line : lines) {
        widths.push_back(measurer.measureWidth(line));
        widest = std::max(widest, widths.back());
    }
    const bool empty = lines.empty();
    const float blockWidth = empty ? 0.0f : widest + 2.0f * outline;
    const float blockHeight = empty ? 0.0f : float(lines.size()) * lineHeight + 2.0f * outline;
    layout.contentSize = Size(boxWidth > 0.0f ? boxWidth : blockWidth, boxHeight > 0.0f ? boxHeight : blockHeight);
    if (!empty) {
        // The last line counts with the font size instead of the line height, so the spacing below
        // it causes no overflow. Three lines of height 30 with font size 24 and outline 2 need 60
        // + 24 + 4 = 88, though the block is 94 high.
        const float inkHeight = float(lines.size() - 1) * lineHeight +
                                (options.fontSize > 0.0f ? options.fontSize : lineHeight) +
                                2.0f * outline;
        layout.overflows = (boxWidth > 0.0f && (broken.hasOverlongPiece || widest > wrapWidth + kFitSlack)) ||
                           (boxHeight > 0.0f && inkHeight > boxHeight + kFitSlack);
    }

    float blockTop = layout.contentSize.height;
    switch (options.verticalAlignment) {
    case TextVAlignment::Top:
        break;
    case TextVAlignment::Center:
        // Content 100 high and a block of 60 put the top at 80, leaving 20 above and below. A
        // taller block sticks out equally at both ends.
        blockTop = (layout.contentSize.height + blockHeight) * 0.5f;
        break;
    case TextVAlignment::Bottom:
        blockTop = blockHeight;
        break;
    }

    // Starting from the whole content box keeps the bounds at least that large when the text is
    // short.
    layout.bounds = Rect(0.0f, 0.0f, layout.contentSize.width, layout.contentSize.height);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float width = widths[i];
        float left = outline;
        switch (options.horizontalAlignment) {
        case TextHAlignment::Left:
            break;
        case TextHAlignment::Center:
            left = (layout.contentSize.width - width) * 0.5f;
            break;
        case TextHAlignment::Right:
            left = layout.contentSize.width - outline - width;
            break;
        }
        const float top = blockTop - outline - float(i) * lineHeight;
        Line line;
        line.text = lines[i];
        line.box = Rect(left, top - lineHeight, width, lineHeight);
        const Rect inked(left - outline, top - lineHeight - outline, width + 2.0f * outline, lineHeight + 2.0f * outline);
        layout.bounds = layout.bounds.unionWithRect(inked);
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

} // namespace engine
