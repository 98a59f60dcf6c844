#pragma once

#include <engine/math/Color.h>

namespace engine {
class Label;
namespace ui {
class Text;
} // namespace ui
} // namespace engine

// Text helpers for layouts: the TrueType font of the player's language. Stateless; main thread
// only (reads tama::UserData).
class CSUtils {
public:
    static constexpr const char* kJapaneseFont = "fonts/keifont.ttf";
    static constexpr const char* kTraditionalChineseFont = "fonts/DFPWaWa-B5.ttf";
    static constexpr const char* kSimplifiedChineseFont = "fonts/DFPWaWaW5-GB.TTF";

    // By tama::UserData::getLanguageCode(): 2 Traditional Chinese, 3 Simplified Chinese, any
    // other code Japanese.
    static const char* getDefaultFontName();
    static const char* getFontNameForLanguage(int languageCode);

    // Puts a label in the place of a layout's text (same parent, name, tag, position, anchor,
    // z-order, visibility, opacity, string, size, area and alignment; the player's font), in the
    // given colour and with the given line height (points; 0 keeps the font's). The text is
    // removed. nullptr, and nothing changed, for a text without a parent.
    static engine::Label* replaceLabel(engine::ui::Text* text, const engine::Color4B& color, float lineHeight);
};
