#pragma once

#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextLayout.h"

#include <optional>

#include <string>

namespace engine {

// A node showing text in a TrueType font. The text wraps inside the dimensions (Latin words
// whole, CJK between characters, always at "\n") and is aligned in them; without dimensions the
// content size fits the text. Sizes are design points; the font size is the em height in points.
//
// The font is a file name resolved as FontCache describes (search paths, then an installed
// font for the text's language, per-character fallback for missing glyphs).
//
// A label with a width keeps its text inside its box: when the text at the font size would stick
// out (a word or a character wider than the box, or more lines than the box is tall), it is set
// in the largest smaller whole size that fits, down to kMinShrunkFontSize; and a text that wraps
// is set up to a tenth smaller when that saves a line ("この写真をローカルに保存しますか？" on one
// line rather than two). A line height of its own shrinks with the font. getFontSize() stays the
// size asked for; getShownFontSize() tells the size in use.
//
// Every change lays the text out again at once, so the content size, anchor and bounding box
// are right straight away; the pixels are drawn again only when the label is next drawn.
// The text colour and outline are part of those pixels; the node's displayed colour and opacity
// tint them when drawn. Its anchor point starts in the middle, as a sprite's does. Main thread
// only.
class Label : public Node {
public:
    static constexpr float kDefaultFontSize = 24.0f;
    // The smallest size text is shrunk to: 18 points of the 640-point-wide design, about a
    // tenth of an inch on a phone held upright, still read without effort. A size asked for
    // below it is never shrunk.
    static constexpr float kMinShrunkFontSize = 18.0f;
    // How much smaller a wrapping text may be set to save a line.
    static constexpr float kLineSavingShrink = 0.9f;

    // An empty label in the default font (fontconfig's sans-serif) at kDefaultFontSize.
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment horizontal = TextHAlignment::Left,
                                TextVAlignment vertical = TextVAlignment::Top);

    bool init() override;
    bool init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
              TextHAlignment horizontal, TextVAlignment vertical);

    // UTF-8; malformed bytes show as U+FFFD.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return m_fontFile; }
    // Points, rounded to whole pixels; values below 1 are taken as 1.
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // The size the text is set in: the font size, or less when the text is shrunk to fit.
    float getShownFontSize() const { return m_shownFontSize; }
    // On by default; off, the text keeps its size and may stick out of the box.
    void setShrinkToFit(bool shrink);
    bool isShrinkToFit() const { return m_shrinkToFit; }
    // The text sticks out of the box even at the size in use (see TextLayout::overflows).
    bool isOverflowing() const { return m_layout.overflows; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }

    // A zero width means no wrapping; a zero height a box as tall as the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_dimensions; }

    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_horizontalAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_verticalAlignment; }
    void setAlignment(TextHAlignment horizontal, TextVAlignment vertical);

    // Distance between the tops of successive lines in points; 0 (the default) uses the font's
    // own line spacing.
    void setLineHeight(float height);
    // The line height asked for, or the font's at the font size.
    float getLineHeight() const;

    // An outline `width` points wide (rounded to whole pixels) around every glyph; a fitted box
    // grows by twice the width each way. A width of 0 or less removes it.
    void enableOutline(const Color4B& color, float width);
    void disableOutline() { enableOutline(m_outlineColor, 0.0f); }
    const Color4B& getOutlineColor() const { return m_outlineColor; }
    float getOutlineWidth() const { return float(m_outlineWidth); }

    // The lines as laid out, in content space (points, origin bottom-left of the box).
    const TextLayout& getTextLayout() const { return m_layout; }
    std::size_t getStringNumLines() const { return m_layout.lines.size(); }
    // The face the text is set in ("" path when no font could be found).
    const std::string& getFontPath() const { return m_fontPath; }

    // Draws the text's pixels (made again first if anything changed) as a textured quad over the
    // layout's bounds, tinted by the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // The texture last drawn from, after bringing it up to date; nullptr when there is nothing to
    // show. One texel per point.
    Texture2D* getTexture();

private:
    struct Attempt;
    Attempt layOutAt(float fontSize, const std::u32string& text) const;
    void relayout();
    void updatePixels();

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = kDefaultFontSize;
    float m_shownFontSize = kDefaultFontSize;
    bool m_shrinkToFit = true;
    Color4B m_textColor{255, 255, 255, 255};
    Size m_dimensions;
    TextHAlignment m_horizontalAlignment = TextHAlignment::Left;
    TextVAlignment m_verticalAlignment = TextVAlignment::Top;
    float m_lineHeight = 0.0f; // 0 = the font's
    float m_fontLineHeight = 0.0f;
    Color4B m_outlineColor{0, 0, 0, 255};
    int m_outlineWidth = 0;

    bool m_initialised = false;
    std::string m_fontPath;
    std::optional<FontLocation> m_fontLocation;
    std::string m_language;
    TextLayout m_layout;
    // The pixels no longer match the layout and are drawn again before the next draw.
    bool m_pixelsDirty = true;
    RefPtr<Texture2D> m_texture;
    // Content-space rectangle the texture covers.
    Rect m_textureRect;
};

} // namespace engine
