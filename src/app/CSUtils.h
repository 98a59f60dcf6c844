#pragma once

#include <engine/math/Color.h>

namespace engine {
class Label;
class Node;
namespace ui {
class Text;
} // namespace ui
} // namespace engine

// Text helpers for layouts: the TrueType font of the player's language and the replacement of a
// layout's text widget by a TrueType label in it. Stateless; main thread only (reads
// tama::UserData).
class CSUtils {
public:
    static constexpr const char* kJapaneseFont = "fonts/keifont.ttf";
    static constexpr const char* kTraditionalChineseFont = "fonts/DFPWaWa-B5.ttf";
    static constexpr const char* kSimplifiedChineseFont = "fonts/DFPWaWaW5-GB.TTF";
    // English: the rounded Comfortaa of Debian's fonts-comfortaa, found through fontconfig;
    // Japanese and Chinese names in it come from the installed CJK font.
    static constexpr const char* kEnglishFont = "Comfortaa";

    // By tama::UserData::getLanguageCode(): 2 Traditional Chinese, 3 Simplified Chinese, any
    // other code Japanese. The font cache knows each name's language ("ja", "zh-tw", "zh-cn"), so
    // the installed font standing in for it draws that language's character forms.
    static const char* getDefaultFontName();
    static const char* getFontNameForLanguage(int languageCode);

    // Puts a label in the place of a layout's text (same parent, name, tag, position, anchor,
    // z-order, visibility, opacity, string, size, area and alignment; the player's font), in the
    // given colour and with the given line height (points; 0 keeps the font's). The label's box
    // is the text's area widened by `extraWidth` points (kReplacedLabelExtraWidth where the
    // label should wrap as replaceLabel(parent, ...) wraps its own). The text is removed.
    // nullptr, and nothing changed, for a text without a parent.
    static engine::Label* replaceLabel(engine::ui::Text* text, const engine::Color4B& color, float lineHeight,
                                       float extraWidth = 0.0f);

    // Replaces the text widget `text` (a child of `parent`) by a label in the language's font
    // with the widget's string, font size, anchor, position, name and alignments, laid out in
    // the widget's size widened by 20 points. With `outline` the label gets an outline of
    // `color`, 3 points wide; otherwise it takes the widget's text colour. The widget is removed
    // (with clean-up). The label (kept by `parent`), or nullptr when either is missing or the
    // widget is not a child of `parent`.
    static engine::Label* replaceLabel(engine::Node* parent, engine::ui::Text* text, bool outline,
                                       engine::Color4B color);
    static constexpr float kReplacedLabelExtraWidth = 20.0f;
    static constexpr float kReplacedLabelOutlineWidth = 3.0f;
};
