/*
 * Wraps one open SDL_ttf font and answers glyph and size queries from it.
 */
#include "engine/text/FontFace.h"

#include "engine/text/Utf8.h"

#include <SDL_ttf.h>

namespace engine {

// Takes ownership of font: the destructor closes it, so the caller must not.
FontFace::FontFace(TTF_Font* font, FontLocation location, int size, int outline)
    : m_font(font), m_location(std::move(location)), m_size(size), m_outline(outline)
{
}

FontFace::~FontFace()
{
    TTF_CloseFont(m_font);
}

bool FontFace::hasGlyph(char32_t c) const
{
    return TTF_GlyphIsProvided32(m_font, Uint32(c)) != 0;
}

int FontFace::getHeight() const
{
    return TTF_FontHeight(m_font);
}

int FontFace::getAscent() const
{
    return TTF_FontAscent(m_font);
}

int FontFace::getLineSkip() const
{
    return TTF_FontLineSkip(m_font);
}

float FontFace::measureWidth(std::u32string_view text) const
{
    if (text.empty())
        return 0.0f;
    int width = 0;
    int height = 0;
    // A nonzero result means SDL_ttf failed; the text then counts as having no width, like empty
    // text.
    if (TTF_SizeUTF8(m_font, utf32ToUtf8(text).c_str(), &width, &height) != 0)
        return 0.0f;
    return float(width);
}

} // namespace engine
