#include "engine/text/LineBreaker.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// Tolerance for widths that are sums of rounded glyph advances.
constexpr float kWidthSlack = 0.01f;

constexpr std::u32string_view kNoLineStart =
    U")]}!?,.:;%"
    U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー〜～‐゠–…‥"
    U"）］｝〕〉》」』】〙〗〟’”｠»"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"｡｣､･ｧｨｩｪｫｬｭｮｯｰ";

constexpr std::u32string_view kNoLineEnd = U"([{（［｛〔〈《「『【〘〖〝‘“｟«｢";

struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range kCjkRanges[] = {
    {0x1100, 0x11FF},   // Hangul Jamo
    {0x2E80, 0x2FDF},   // CJK radicals, Kangxi radicals
    {0x2FF0, 0x303F},   // ideographic description, CJK symbols and punctuation
    {0x3040, 0x33FF},   // kana, Bopomofo, Hangul compatibility, Kanbun, strokes, enclosed, compatibility
    {0x3400, 0x4DBF},   // ideographs extension A
    {0x4E00, 0x9FFF},   // unified ideographs
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7AF},   // Hangul syllables
    {0xF900, 0xFAFF},   // compatibility ideographs
    {0xFE30, 0xFE4F},   // compatibility forms
    {0xFF00, 0xFFEF},   // half-width and full-width forms
    {0x1B000, 0x1B16F}, // kana supplement and extensions
    {0x20000, 0x3FFFF}, // ideographs extensions B and later
};

std::u32string_view trimRight(std::u32string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && LineBreaker::isSpace(text[end - 1]))
        --end;
    return text.substr(0, end);
}

bool hasVisibleText(std::u32string_view text)
{
    return !trimRight(text).empty();
}

class ParagraphFiller {
public:
    ParagraphFiller(float maxWidth, const TextMeasurer& measurer, std::vector<std::u32string>& lines)
        : m_maxWidth(maxWidth), m_measurer(measurer), m_lines(lines)
    {
    }

    void addSegment(std::u32string_view segment)
    {
        if (fits(segment)) {
            m_line += segment;
            return;
        }
        if (hasVisibleText(m_line))
            wrap();
        if (fits(segment)) {
            m_line += segment;
            return;
        }
        // A word wider than the whole line: split it wherever it must be.
        for (char32_t c : segment) {
            const std::u32string_view one(&c, 1);
            if (!hasVisibleText(m_line) || fits(one)) {
                m_line += c;
            } else {
                wrap();
                if (!LineBreaker::isSpace(c))
                    m_line += c;
            }
        }
    }

    void finish()
    {
        m_lines.emplace_back(trimRight(m_line));
        m_line.clear();
    }

private:
    bool fits(std::u32string_view addition) const
    {
        std::u32string candidate = m_line;
        candidate += addition;
        return m_measurer.measureWidth(trimRight(candidate)) <= m_maxWidth + kWidthSlack;
    }

    void wrap()
    {
        m_lines.emplace_back(trimRight(m_line));
        m_line.clear();
    }

    float m_maxWidth;
    const TextMeasurer& m_measurer;
    std::vector<std::u32string>& m_lines;
    std::u32string m_line;
};

void breakParagraph(std::u32string_view paragraph, float maxWidth, const TextMeasurer& measurer,
                    std::vector<std::u32string>& lines)
{
    if (maxWidth <= 0.0f || paragraph.empty()) {
        lines.emplace_back(paragraph);
        return;
    }
    ParagraphFiller filler(maxWidth, measurer, lines);
    std::size_t start = 0;
    for (std::size_t i = 1; i <= paragraph.size(); ++i) {
        if (i == paragraph.size() || LineBreaker::canBreakBetween(paragraph[i - 1], paragraph[i])) {
            filler.addSegment(paragraph.substr(start, i - start));
            start = i;
        }
    }
    filler.finish();
}

} // namespace

bool LineBreaker::isCjkCharacter(char32_t c)
{
    return std::any_of(std::begin(kCjkRanges), std::end(kCjkRanges),
                       [c](const Range& range) { return c >= range.first && c <= range.last; });
}

bool LineBreaker::isSpace(char32_t c)
{
    // U+3000 (ideographic space) is a CJK character with a width of its own; U+00A0 never breaks.
    return c == U' ' || c == U'\t' || (c >= 0x2000 && c <= 0x200B) || c == 0x205F;
}

bool LineBreaker::mayNotStartLine(char32_t c)
{
    return kNoLineStart.find(c) != std::u32string_view::npos;
}

bool LineBreaker::mayNotEndLine(char32_t c)
{
    return kNoLineEnd.find(c) != std::u32string_view::npos;
}

bool LineBreaker::canBreakBetween(char32_t before, char32_t after)
{
    // Spaces stay at the end of the line they follow.
    if (isSpace(after))
        return false;
    if (isSpace(before))
        return true;
    if (mayNotStartLine(after) || mayNotEndLine(before))
        return false;
    return isCjkCharacter(before) || isCjkCharacter(after);
}

std::vector<std::u32string> LineBreaker::breakLines(std::u32string_view text, float maxWidth,
                                                    const TextMeasurer& measurer)
{
    std::vector<std::u32string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r')
            ++end;
        breakParagraph(text.substr(start, end - start), maxWidth, measurer, lines);
        if (end == text.size())
            break;
        start = end + 1;
        if (text[end] == U'\r' && start < text.size() && text[start] == U'\n')
            ++start;
    }
    return lines;
}

} // namespace engine
