#pragma once

#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Where a face lives: a font file and the face's index inside it (collections such as .ttc
// hold several).
struct FontLocation {
    std::string path;
    long faceIndex = 0;

    bool operator==(const FontLocation& other) const = default;
    bool operator<(const FontLocation& other) const
    {
        return path != other.path ? path < other.path : faceIndex < other.faceIndex;
    }
};

// One face of a font file opened at one size, optionally outlined. Sizes are pixels, which are
// design points at the scale labels render at. Owned by FontCache; valid until
// FontCache::clear(). Main thread only.
class FontFace {
public:
    // Takes ownership of `font`.
    FontFace(TTF_Font* font, FontLocation location, int size, int outline);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontLocation& getLocation() const { return m_location; }
    int getSize() const { return m_size; }
    // Outline width in pixels; glyphs drawn with this face are the outline only, 2 × outline
    // pixels larger than the plain face's in each direction.
    int getOutline() const { return m_outline; }

    bool hasGlyph(char32_t c) const;
    // Ascent plus descent: how tall a rendered line of the plain face is.
    int getHeight() const;
    // From the top of a rendered line to the baseline.
    int getAscent() const;
    // The font's own distance between baselines.
    int getLineSkip() const;
    // Width of the text set on one line, kerning included.
    float measureWidth(std::u32string_view text) const;

    TTF_Font* getNative() const { return m_font; }

private:
    TTF_Font* m_font;
    FontLocation m_location;
    int m_size;
    int m_outline;
};

} // namespace engine
