#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Label;
} // namespace engine

namespace engine::ui {

// Everything that decides how a text looks (shared by Text, TextField and Button titles).
// Alignments are engine::TextHAlignment / TextVAlignment (engine/text/TextLayout.h).
struct TextStyle {
    std::string text;
    // A TrueType file found through the search paths; "" for the default font.
    std::string fontName;
    // Points.
    float fontSize = 24.0f;
    // Width and height the text is laid out in (wrapped to the width); zero = one line as wide
    // as it needs.
    Size areaSize;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    Color4B color = Color4B(255, 255, 255, 255);
    bool outline = false;
    Color4B outlineColor = Color4B(0, 0, 0, 255);
    // Points.
    int outlineSize = 0;
};

// A text widget: a UTF-8 string in a font and size, laid out in an area with horizontal and
// vertical alignment, a text colour and an optional outline. With an area its size is the
// area; otherwise it follows the laid-out text. Touch is off by default. Main thread only.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return m_style.text; }
    // Characters (UTF-8 code points), not bytes.
    std::size_t getStringLength() const;

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_style.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_style.fontSize; }

    // A zero size means: as large as the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return m_style.areaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return m_style.hAlignment; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return m_style.vAlignment; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_style.color; }

    // Outline of `size` points around the glyphs.
    void enableOutline(const Color4B& color, int size);
    void disableOutline();
    bool isOutlineEnabled() const { return m_style.outline; }
    const Color4B& getOutlineColor() const { return m_style.outlineColor; }
    int getOutlineSize() const { return m_style.outlineSize; }

    const TextStyle& getStyle() const { return m_style; }
    // The label that sets the text (its lines, the size in use, whether it fits the area);
    // nullptr when there is none.
    const Label* getTextLabel() const;

    void setContentSize(const Size& size) override;

private:
    void updateRenderer();

    TextStyle m_style;
    RefPtr<Node> m_renderer;
    bool m_settingSizeFromText = false;
};

} // namespace engine::ui
