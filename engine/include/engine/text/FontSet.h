#pragma once

#include "engine/text/FontFace.h"
#include "engine/text/TextMeasurer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The face a text is set in plus, character by character, faces from other installed fonts for
// the glyphs it lacks (SDL_ttf does no fallback of its own). Splits text into runs of one face
// and measures by runs. Faces come from FontCache and share its lifetime. Main thread only.
class FontSet : public TextMeasurer {
public:
    struct Run {
        FontFace* face = nullptr;
        std::u32string text;
    };

    // `language` steers the choice of fallback fonts (see FontCache::findFontWithGlyph).
    FontSet(FontFace& primary, std::string language);

    FontFace& getPrimary() const { return *m_primary; }
    // The face to draw c with: the primary when it has the glyph, else the first installed font
    // that has it, else the primary (which shows its missing-glyph box).
    FontFace& faceFor(char32_t c) const;
    // True when the primary or another installed font has a glyph for c (spaces and controls
    // always count as drawable).
    bool canDraw(char32_t c) const;
    // The text with each character that no installed font can draw replaced by its look-alike
    // when one is drawable: the wave dash and the full-width tilde stand for each other (Japanese
    // fonts tend to have the one, Chinese fonts the other), the minus sign becomes a hyphen.
    std::u32string withLookAlikes(std::u32string text) const;
    // Consecutive characters of one face; spaces and controls stay in the run around them.
    std::vector<Run> splitRuns(std::u32string_view text) const;
    float measureWidth(std::u32string_view text) const override;

private:
    FontFace* m_primary;
    std::string m_language;
    mutable std::map<char32_t, FontFace*> m_faceForCharacter;
};

} // namespace engine
