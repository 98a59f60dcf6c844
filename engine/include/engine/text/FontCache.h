#pragma once

#include "engine/text/FontFace.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

// Finds font files and keeps every face open once per size and outline.
//
// A font name is looked up through FileUtils' search paths first. A name that is not there (a
// font the game names but does not ship, or a family name such as "Arial") is resolved through
// fontconfig to an installed font for the text's language: the language set for that name with
// setFontLanguage, else one guessed from the text (kana: Japanese, Hangul: Korean, other Han
// characters: Simplified Chinese). Characters the chosen face lacks are drawn from another
// installed font that has them (findFontWithGlyph). Main thread only.
class FontCache {
public:
    static FontCache& getInstance();

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // A fontconfig language ("ja", "zh-tw", "zh-cn", ...) for a font name that may have to be
    // replaced; "" removes it.
    void setFontLanguage(const std::string& fontName, const std::string& language);

    // The language text in `fontName` is set for: the one set for the name, else guessed.
    std::string languageFor(const std::string& fontName, std::u32string_view text) const;

    // Where text in `fontName` comes from; std::nullopt (with a log line) when not even
    // fontconfig has a font.
    std::optional<FontLocation> resolveFont(const std::string& fontName, std::u32string_view text);
    // An installed font that has a glyph for c, preferring the language given; std::nullopt when
    // none has one. Answers are kept.
    std::optional<FontLocation> findFontWithGlyph(char32_t c, const std::string& language = "");

    // The face at size × outline pixels, opened on first use; nullptr (with a log line) when the
    // file cannot be opened or the size is not positive.
    FontFace* getFace(const FontLocation& location, int size, int outline = 0);

    // Closes every face; pointers from getFace become invalid.
    void clear();

    // The size of the font files with an open face, each file once.
    std::size_t getOpenFontFileBytes() const;

    // The fontconfig language of the text's script, "" when nothing points to a CJK language.
    static std::string guessLanguage(std::u32string_view text);

private:
    FontCache() = default;
    ~FontCache() = default;
    bool ensureLibraries();

    bool m_librariesReady = false;
    bool m_librariesFailed = false;
    std::map<std::string, std::string> m_fontLanguages;
    std::map<std::pair<std::string, std::string>, std::optional<FontLocation>> m_resolved;
    std::map<std::pair<char32_t, std::string>, std::optional<FontLocation>> m_glyphFonts;
    // The first stand-in font is told on the terminal; the rest go to the debug log.
    bool m_fallbackTold = false;
    std::map<std::tuple<FontLocation, int, int>, std::unique_ptr<FontFace>> m_faces;
};

} // namespace engine
