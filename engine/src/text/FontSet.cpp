#include "engine/text/FontSet.h"

#include "engine/text/FontCache.h"
#include "engine/text/LineBreaker.h"

#include <utility>

namespace engine {

namespace {

// Characters whose face does not matter: they carry no glyph of their own worth a font switch.
bool takesAnyFace(char32_t c)
{
    return c < 0x20 || LineBreaker::isSpace(c);
}

// Characters drawn alike, for a text that names one no font has.
constexpr std::pair<char32_t, char32_t> kLookAlikes[] = {
    {0x301C, 0xFF5E}, // wave dash → full-width tilde
    {0xFF5E, 0x301C}, // full-width tilde → wave dash
    {0x2212, U'-'},   // minus sign → hyphen-minus
};

} // namespace

bool FontSet::canDraw(char32_t c) const
{
    return takesAnyFace(c) || m_primary->hasGlyph(c) || &faceFor(c) != m_primary;
}

std::u32string FontSet::withLookAlikes(std::u32string text) const
{
    for (char32_t& c : text) {
        for (const auto& [missing, alike] : kLookAlikes) {
            if (c == missing && !canDraw(c) && canDraw(alike)) {
                c = alike;
                break;
            }
        }
    }
    return text;
}

FontSet::FontSet(FontFace& primary, std::string language)
    : m_primary(&primary), m_language(std::move(language))
{
}

FontFace& FontSet::faceFor(char32_t c) const
{
    if (takesAnyFace(c) || m_primary->hasGlyph(c))
        return *m_primary;
    auto known = m_faceForCharacter.find(c);
    if (known != m_faceForCharacter.end())
        return *known->second;
    FontFace* face = m_primary;
    FontCache& cache = FontCache::getInstance();
    if (std::optional<FontLocation> location = cache.findFontWithGlyph(c, m_language)) {
        if (FontFace* fallback = cache.getFace(*location, m_primary->getSize(), m_primary->getOutline()))
            face = fallback;
    }
    m_faceForCharacter[c] = face;
    return *face;
}

std::vector<FontSet::Run> FontSet::splitRuns(std::u32string_view text) const
{
    std::vector<Run> runs;
    for (char32_t c : text) {
        FontFace* face = takesAnyFace(c) && !runs.empty() ? runs.back().face : &faceFor(c);
        if (runs.empty() || runs.back().face != face)
            runs.push_back(Run{face, {}});
        runs.back().text.push_back(c);
    }
    return runs;
}

float FontSet::measureWidth(std::u32string_view text) const
{
    float width = 0.0f;
    for (const Run& run : splitRuns(text))
        width += run.face->measureWidth(run.text);
    return width;
}

} // namespace engine
