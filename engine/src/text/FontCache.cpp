#include "engine/text/FontCache.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <set>

namespace engine {

namespace {

// What fontconfig is asked for when a name means nothing to it.
constexpr const char* kDefaultFamily = "sans-serif";

// "fonts/DFPWaWa-B5.ttf" → "DFPWaWa-B5": a font installed under that family wins.
std::string familyFromName(const std::string& name)
{
    std::string stem = name.substr(name.find_last_of('/') + 1);
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        stem.erase(dot);
    return stem;
}

std::optional<FontLocation> locationOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FontLocation{reinterpret_cast<const char*>(file), long(index)};
}

std::string familyOf(FcPattern* font)
{
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return "?";
    return reinterpret_cast<const char*>(family);
}

// A pattern asking for scalable fonts of the families and language given, with fontconfig's
// defaults and the system's configuration applied.
FcPattern* makePattern(const std::string& family, const std::string& language, FcCharSet* charset)
{
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kDefaultFamily));
    if (!language.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    if (charset)
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

bool isKana(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool isHangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

} // namespace

FontCache& FontCache::getInstance()
{
    // Never destroyed: labels released by the autorelease pool at exit may still ask for faces.
    static FontCache* instance = new FontCache();
    return *instance;
}

bool FontCache::ensureLibraries()
{
    if (m_librariesReady)
        return true;
    if (m_librariesFailed)
        return false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("text: SDL_ttf cannot start (%s); labels stay empty", TTF_GetError());
        m_librariesFailed = true;
        return false;
    }
    if (!FcInit()) {
        // Fonts named by file still work; nothing can be substituted.
        log("text: fontconfig cannot start; only fonts in the search paths can be used");
    }
    m_librariesReady = true;
    return true;
}

void FontCache::setFontLanguage(const std::string& fontName, const std::string& language)
{
    if (language.empty())
        m_fontLanguages.erase(fontName);
    else
        m_fontLanguages[fontName] = language;
}

std::string FontCache::guessLanguage(std::u32string_view text)
{
    bool han = false;
    bool hangul = false;
    for (char32_t c : text) {
        if (isKana(c))
            return "ja";
        hangul = hangul || isHangul(c);
        han = han || isHan(c);
    }
    if (hangul)
        return "ko";
    return han ? "zh-cn" : "";
}

std::string FontCache::languageFor(const std::string& fontName, std::u32string_view text) const
{
    auto hint = m_fontLanguages.find(fontName);
    return hint != m_fontLanguages.end() ? hint->second : guessLanguage(text);
}

std::optional<FontLocation> FontCache::resolveFont(const std::string& fontName, std::u32string_view text)
{
    if (!fontName.empty()) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(fontName);
        if (!path.empty() && FileUtils::getInstance().isFileExist(path))
            return FontLocation{path, 0};
    }
    const std::string language = languageFor(fontName, text);
    const auto key = std::make_pair(fontName, language);
    auto known = m_resolved.find(key);
    if (known != m_resolved.end())
        return known->second;

    std::optional<FontLocation> location;
    if (ensureLibraries()) {
        FcPattern* pattern = makePattern(familyFromName(fontName), language, nullptr);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            location = locationOf(match);
            if (location && !fontName.empty()) {
                if (!m_fallbackTold)
                    log("text: the game's fonts are not shipped; fontconfig stands in (%s for '%s', language '%s')",
                        familyOf(match).c_str(), fontName.c_str(), language.c_str());
                else
                    logDebug("text: font '%s' is not shipped; fontconfig gives %s (%s) for language '%s'",
                             fontName.c_str(), familyOf(match).c_str(), location->path.c_str(), language.c_str());
                m_fallbackTold = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    if (!location)
        log("text: no font for '%s' (language '%s'): none in the search paths, none installed", fontName.c_str(),
            language.c_str());
    m_resolved[key] = location;
    return location;
}

std::optional<FontLocation> FontCache::findFontWithGlyph(char32_t c, const std::string& language)
{
    const auto key = std::make_pair(c, language);
    auto known = m_glyphFonts.find(key);
    if (known != m_glyphFonts.end())
        return known->second;

    std::optional<FontLocation> location;
    if (ensureLibraries()) {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, FcChar32(c));
        FcPattern* pattern = makePattern("", language, wanted);
        FcResult result = FcResultNoMatch;
        // Sorted best first; the best need not have the character, so look for one that does.
        FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        if (fonts) {
            for (int i = 0; i < fonts->nfont && !location; ++i) {
                FcCharSet* charset = nullptr;
                if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch && charset &&
                    FcCharSetHasChar(charset, FcChar32(c)))
                    location = locationOf(fonts->fonts[i]);
            }
            FcFontSetDestroy(fonts);
        }
        FcPatternDestroy(pattern);
        FcCharSetDestroy(wanted);
    }
    m_glyphFonts[key] = location;
    return location;
}

FontFace* FontCache::getFace(const FontLocation& location, int size, int outline)
{
    if (size <= 0 || outline < 0) {
        log("text: cannot open '%s' at size %d with outline %d", location.path.c_str(), size, outline);
        return nullptr;
    }
    const auto key = std::make_tuple(location, size, outline);
    auto known = m_faces.find(key);
    if (known != m_faces.end())
        return known->second.get();
    if (!ensureLibraries())
        return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(location.path.c_str(), size, location.faceIndex);
    if (!font) {
        // Not cached: the file may appear later (downloads), and failures are rare enough.
        log("text: cannot open font '%s' (%s)", location.path.c_str(), TTF_GetError());
        return nullptr;
    }
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    auto face = std::make_unique<FontFace>(font, location, size, outline);
    FontFace* raw = face.get();
    m_faces.emplace(key, std::move(face));
    return raw;
}

std::size_t FontCache::getOpenFontFileBytes() const
{
    std::set<std::string> files;
    for (const auto& [key, face] : m_faces)
        files.insert(std::get<0>(key).path);
    std::size_t bytes = 0;
    for (const std::string& file : files) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        bytes += error ? 0 : static_cast<std::size_t>(size);
    }
    return bytes;
}

void FontCache::clear()
{
    m_faces.clear();
    m_resolved.clear();
    m_glyphFonts.clear();
}

} // namespace engine

// fontconfig 2.14 loses a few hundred bytes while parsing its configuration in FcInit, once per
// process. LeakSanitizer (in sanitized builds) reads this hook from the program; without it
// every program that sets text would fail its leak check. Other known library leaks go here too:
// libdbus 1.14, which SDL's X11 window asks for the screen saver and IME services, loses about a
// kilobyte once per process (seen on a display without a session bus).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
