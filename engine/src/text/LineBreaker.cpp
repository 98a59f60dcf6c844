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

constexpr Range kWordRanges[] = {
    {U'0', U'9'},
    {U'A', U'Z'},
    {U'a', U'z'},
    {0x00C0, 0x024F}, // Latin-1 letters, Latin extended A and B (the two signs × ÷ among them do no harm)
    {0x0370, 0x052F}, // Greek, Cyrillic
    {0xFF10, 0xFF19}, // full-width digits
    {0xFF21, 0xFF3A}, // full-width capitals
    {0xFF41, 0xFF5A}, // full-width small letters
};

std::u32string_view trimRight(std::u32string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && LineBreaker::isSpace(text[end - 1]))
        --end;
    return text.substr(0, end);
}

// Fills the lines of one paragraph (no line feeds inside) greedily, piece by piece; a piece is
// what lies between two places where the text may break.
class ParagraphBreaker {
public:
    ParagraphBreaker(std::u32string_view paragraph, float maxWidth, const TextMeasurer& measurer,
                     LineBreaker::Result& result)
        : m_text(paragraph), m_maxWidth(maxWidth), m_measurer(measurer), m_result(result)
    {
        for (std::size_t i = 1; i < m_text.size(); ++i)
            if (LineBreaker::canBreakBetween(m_text[i - 1], m_text[i]))
                m_breaks.push_back(i);
    }

    void run()
    {
        std::size_t pieceStart = 0;
        for (std::size_t pieceEnd : m_breaks) {
            place(pieceStart, pieceEnd);
            pieceStart = pieceEnd;
        }
        place(pieceStart, m_text.size());
        m_lines.push_back(Line{m_begin, m_text.size()});
        avoidLoneLastCharacter();
        for (const Line& line : m_lines)
            m_result.lines.emplace_back(trimRight(m_text.substr(line.begin, line.end - line.begin)));
    }

private:
    struct Line {
        std::size_t begin;
        std::size_t end;
    };

    std::u32string_view slice(std::size_t begin, std::size_t end) const
    {
        return trimRight(m_text.substr(begin, end - begin));
    }
    float width(std::size_t begin, std::size_t end) const { return m_measurer.measureWidth(slice(begin, end)); }
    bool fits(std::size_t begin, std::size_t end) const { return width(begin, end) <= m_maxWidth + kWidthSlack; }
    bool hasVisibleText(std::size_t begin, std::size_t end) const { return !slice(begin, end).empty(); }

    // Characters that count as the text of a line: not spaces, not punctuation that clings to
    // the character before or after it.
    std::size_t countLetters(std::size_t begin, std::size_t end) const
    {
        std::size_t letters = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const char32_t c = m_text[i];
            if (c >= 0x20 && !LineBreaker::isSpace(c) && !LineBreaker::mayNotStartLine(c) &&
                !LineBreaker::mayNotEndLine(c))
                ++letters;
        }
        return letters;
    }

    // A break right after a space with CJK text on either side of the space.
    bool isPhraseBreak(std::size_t at) const
    {
        if (at == 0 || at >= m_text.size() || !LineBreaker::isSpace(m_text[at - 1]))
            return false;
        std::size_t before = at - 1;
        while (before > 0 && LineBreaker::isSpace(m_text[before]))
            --before;
        return LineBreaker::isCjkCharacter(m_text[before]) || LineBreaker::isCjkCharacter(m_text[at]);
    }

    // Where the current line should end when the next piece does not fit on it.
    std::size_t wrapPoint() const
    {
        for (auto it = m_breaks.rbegin(); it != m_breaks.rend(); ++it) {
            const std::size_t at = *it;
            if (at >= m_end)
                continue;
            if (at <= m_begin)
                break;
            if (isPhraseBreak(at))
                return width(m_begin, at) >= m_maxWidth * 0.5f ? at : m_end;
        }
        return m_end;
    }

    void wrapAt(std::size_t at)
    {
        m_lines.push_back(Line{m_begin, at});
        m_begin = at;
    }

    void place(std::size_t pieceStart, std::size_t pieceEnd)
    {
        if (fits(m_begin, pieceEnd)) {
            m_end = pieceEnd;
            return;
        }
        if (hasVisibleText(m_begin, m_end)) {
            wrapAt(wrapPoint());
            if (fits(m_begin, pieceEnd)) {
                m_end = pieceEnd;
                return;
            }
            // What moved down with the wrap and the piece do not fit together either.
            if (hasVisibleText(m_begin, m_end))
                wrapAt(m_end);
            if (fits(m_begin, pieceEnd)) {
                m_end = pieceEnd;
                return;
            }
        }
        // The piece alone is wider than the line: split it wherever it must be.
        m_result.hasOverlongPiece = true;
        for (std::size_t i = pieceStart; i < pieceEnd; ++i) {
            if (hasVisibleText(m_begin, i) && !fits(m_begin, i + 1))
                wrapAt(i);
            m_end = i + 1;
        }
    }

    void avoidLoneLastCharacter()
    {
        if (m_lines.size() < 2)
            return;
        Line& previous = m_lines[m_lines.size() - 2];
        Line& last = m_lines.back();
        if (countLetters(last.begin, last.end) != 1)
            return;
        // The latest place in the line before where it may break and still keep two letters.
        for (auto it = m_breaks.rbegin(); it != m_breaks.rend(); ++it) {
            const std::size_t at = *it;
            if (at >= last.begin)
                continue;
            if (at <= previous.begin || countLetters(previous.begin, at) < 2)
                return;
            if (fits(at, last.end)) {
                previous.end = at;
                last.begin = at;
            }
            return;
        }
    }

    std::u32string_view m_text;
    float m_maxWidth;
    const TextMeasurer& m_measurer;
    LineBreaker::Result& m_result;
    std::vector<std::size_t> m_breaks;
    std::vector<Line> m_lines;
    // The line being filled: [m_begin, m_end).
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

void breakParagraph(std::u32string_view paragraph, float maxWidth, const TextMeasurer& measurer,
                    LineBreaker::Result& result)
{
    if (maxWidth <= 0.0f || paragraph.empty()) {
        result.lines.emplace_back(paragraph);
        return;
    }
    ParagraphBreaker(paragraph, maxWidth, measurer, result).run();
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

bool LineBreaker::isWordCharacter(char32_t c)
{
    return std::any_of(std::begin(kWordRanges), std::end(kWordRanges),
                       [c](const Range& range) { return c >= range.first && c <= range.last; });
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
    if (isWordCharacter(before) && isWordCharacter(after))
        return false;
    return isCjkCharacter(before) || isCjkCharacter(after);
}

std::vector<std::u32string> LineBreaker::breakLines(std::u32string_view text, float maxWidth,
                                                    const TextMeasurer& measurer)
{
    return breakText(text, maxWidth, measurer).lines;
}

LineBreaker::Result LineBreaker::breakText(std::u32string_view text, float maxWidth, const TextMeasurer& measurer)
{
    Result result;
    if (text.empty())
        return result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r')
            ++end;
        breakParagraph(text.substr(start, end - start), maxWidth, measurer, result);
        if (end == text.size())
            break;
        start = end + 1;
        if (text[end] == U'\r' && start < text.size() && text[start] == U'\n')
            ++start;
    }
    return result;
}

} // namespace engine
