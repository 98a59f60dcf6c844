#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Widget.h"

#include <string>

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

// What the text widgets (Text, TextField) share: a style shown by one renderer node, laid out
// in an area. With an area the widget's size is the area; otherwise it follows the laid-out
// text. A size given from outside (setContentSize) is the area. Main thread only.
class TextWidget : public Widget {
public:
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

    const TextStyle& getStyle() const { return m_style; }

    void setContentSize(const Size& size) override;

protected:
    // Shows the current state after a change of it; calls showStyle with what is to be drawn.
    virtual void updateRenderer() = 0;
    // Draws `style` with the renderer node (made at the first call) and, without an area,
    // takes the laid-out text's size.
    void showStyle(const TextStyle& style);
    // nullptr until something can draw text.
    const Node* getRendererNode() const { return m_renderer.get(); }

    // The widget's own style; a subclass may show something derived from it.
    TextStyle m_style;

private:
    RefPtr<Node> m_renderer;
    bool m_settingSizeFromText = false;
};

} // namespace engine::ui
