#pragma once

#include "engine/math/Color.h"
#include "engine/ui/TextWidget.h"

#include <string>

namespace engine {
class Label;
} // namespace engine

namespace engine::ui {

// A text widget: a UTF-8 string in a font and size, laid out in an area with horizontal and
// vertical alignment, a text colour and an optional outline. With an area its size is the
// area; otherwise it follows the laid-out text. Touch is off by default. Main thread only.
class Text : public TextWidget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return m_style.text; }
    // Characters (UTF-8 code points), not bytes.
    std::size_t getStringLength() const;

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_style.color; }

    // Outline of `size` points around the glyphs.
    void enableOutline(const Color4B& color, int size);
    void disableOutline();
    bool isOutlineEnabled() const { return m_style.outline; }
    const Color4B& getOutlineColor() const { return m_style.outlineColor; }
    int getOutlineSize() const { return m_style.outlineSize; }

    // The label that sets the text (its lines, the size in use, whether it fits the area);
    // nullptr when there is none.
    const Label* getTextLabel() const;

private:
    void updateRenderer() override;
};

} // namespace engine::ui
