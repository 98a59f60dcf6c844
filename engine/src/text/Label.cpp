/*
 * Turns a UTF-8 string into laid-out lines and then into a texture drawn as one quad. Changes that
 * affect geometry go through relayout(), which picks the font, computes the lines and sets the
 * content size at once; colour changes just set m_pixelsDirty. Rasterizing waits until
 * getTexture() is called, by draw() or from outside, and finds the flag set. The font location,
 * language, shown size and m_layout carry the result from layout to rasterizing, so they must be
 * updated together.
 */
#include "engine/text/Label.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontSet.h"
#include "engine/text/TextRasterizer.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Halves round away from zero, so 17.5 gives 18. NaN and infinity give 0, which the callers treat
// as an unusable font size or as no outline.
int toPixels(float points)
{
    return std::isfinite(points) ? int(std::lround(points)) : 0;
}

// Returns a whole number of at least 1, so 23.6 becomes 24 and 0.4 becomes 1. layOutAt divides by
// the stored size, and the shrinking loops in relayout count down from it in whole pixels.
float checkedFontSize(float size)
{
    const int pixels = toPixels(size);
    if (pixels < 1) {
        log("Label: font size %g is not usable; using 1", double(size));
        return 1.0f;
    }
    return float(pixels);
}

} // namespace

Label* Label::create()
{
    return createObject<Label>();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment horizontal, TextVAlignment vertical)
{
    return createObject<Label>(text, fontFile, fontSize, dimensions, horizontal, vertical);
}

bool Label::init()
{
    // With an empty font name the font cache looks for no file and asks fontconfig for its default
    // family.
    return init("", "", kDefaultFontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                 TextHAlignment horizontal, TextVAlignment vertical)
{
    if (!Node::init())
        return false;
    m_text = text;
    m_fontFile = fontFile;
    m_fontSize = checkedFontSize(fontSize);
    m_dimensions = Size(std::max(dimensions.width, 0.0f), std::max(dimensions.height, 0.0f));
    m_horizontalAlignment = horizontal;
    m_verticalAlignment = vertical;
    // Placed by its centre, like a sprite.
    setAnchorPoint(Vec2::anchorMiddle());
    // Until this is set relayout() returns at once, so a setter that runs earlier stores its value
    // without laying out a half-filled label.
    m_initialised = true;
    relayout();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void Label::setFontFile(const std::string& fontFile)
{
    if (fontFile == m_fontFile)
        return;
    m_fontFile = fontFile;
    relayout();
}

void Label::setFontSize(float size)
{
    // Compared after rounding, so setting 24.2 on a label of size 24 costs no layout.
    const float pixels = checkedFontSize(size);
    if (pixels == m_fontSize)
        return;
    m_fontSize = pixels;
    relayout();
}

void Label::setShrinkToFit(bool shrink)
{
    if (shrink == m_shrinkToFit)
        return;
    m_shrinkToFit = shrink;
    relayout();
}

void Label::setTextColor(const Color4B& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    m_pixelsDirty = true;
}

void Label::setDimensions(float width, float height)
{
    const Size dimensions(std::isfinite(width) ? std::max(width, 0.0f) : 0.0f,
                          std::isfinite(height) ? std::max(height, 0.0f) : 0.0f);
    if (dimensions == m_dimensions)
        return;
    m_dimensions = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment)
{
    setAlignment(alignment, m_verticalAlignment);
}

void Label::setVerticalAlignment(TextVAlignment alignment)
{
    setAlignment(m_horizontalAlignment, alignment);
}

void Label::setAlignment(TextHAlignment horizontal, TextVAlignment vertical)
{
    if (horizontal == m_horizontalAlignment && vertical == m_verticalAlignment)
        return;
    m_horizontalAlignment = horizontal;
    m_verticalAlignment = vertical;
    relayout();
}

void Label::setLineHeight(float height)
{
    // Zero, negative and non-finite heights go back to the font's own line spacing.
    const float usable = std::isfinite(height) ? std::max(height, 0.0f) : 0.0f;
    if (usable == m_lineHeight)
        return;
    m_lineHeight = usable;
    relayout();
}

// Describes the requested font size, even when the text is shown smaller to fit. It is 0 when no
// height is set and no font could be opened.
float Label::getLineHeight() const
{
    return m_lineHeight > 0.0f ? m_lineHeight : m_fontLineHeight;
}

void Label::enableOutline(const Color4B& color, float width)
{
    const int pixels = std::max(toPixels(width), 0);
    if (color == m_outlineColor && pixels == m_outlineWidth)
        return;
    m_outlineColor = color;
    // The outline's width is an input of the layout but its colour is not, so a new colour alone
    // needs just new pixels.
    if (pixels == m_outlineWidth) {
        m_pixelsDirty = true;
        return;
    }
    m_outlineWidth = pixels;
    relayout();
}

// The outcome of one trial size. A null face means the font could not be opened at that size and
// the layout is empty; the face belongs to the font cache.
struct Label::Attempt {
    FontFace* face = nullptr;
    float fontSize = 0.0f;
    TextLayout layout;
};

// m_fontLocation and m_language must be set before the call, as relayout() does; the location is
// dereferenced unchecked.
Label::Attempt Label::layOutAt(float fontSize, const std::u32string& text) const
{
    Attempt attempt;
    attempt.fontSize = fontSize;
    attempt.face = FontCache::getInstance().getFace(*m_fontLocation, toPixels(fontSize));
    if (!attempt.face)
        return attempt;
    TextLayoutOptions options;
    options.dimensions = m_dimensions;
    options.horizontalAlignment = m_horizontalAlignment;
    options.verticalAlignment = m_verticalAlignment;
    // A height set by the caller shrinks with the text: 30 at size 24 becomes 25 when size 20 is
    // tried.
    options.lineHeight = m_lineHeight > 0.0f ? m_lineHeight * fontSize / m_fontSize : float(attempt.face->getLineSkip());
    options.outlineWidth = float(m_outlineWidth);
    options.fontSize = fontSize;
    const FontSet fonts(*attempt.face, m_language);
    // Characters the fonts lack are swapped for look-alikes in the laid-out copy; m_text keeps the
    // original ones.
    attempt.layout = TextLayout::compute(fonts.withLookAlikes(text), options, fonts);
    return attempt;
}

void Label::relayout()
{
    if (!m_initialised)
        return;
    // Set before the font is looked up, so that a label whose font is gone also drops its old
    // picture.
    m_pixelsDirty = true;
    std::u32string text = utf8ToUtf32(m_text);
    // Control characters other than line breaks and tabs take no room and draw nothing (some
    // texts carry backspace bytes before their words); a font would show them as boxes.
    std::erase_if(text, [](char32_t c) { return (c < 0x20 && c != U'\n' && c != U'\r' && c != U'\t') || c == 0x7F; });
    FontCache& cache = FontCache::getInstance();
    // The text matters as well as the name: without a language hint for the font, the language is
    // guessed from the characters, so a new string can bring a different installed font.
    const std::optional<FontLocation> location = cache.resolveFont(m_fontFile, text);
    FontFace* face = location ? cache.getFace(*location, toPixels(m_fontSize)) : nullptr;
    // Cleared before the failure exit below; a location left from the previous layout would let
    // updatePixels() go on drawing with the old font.
    m_fontLocation.reset();
    m_shownFontSize = m_fontSize;
    if (!face) {
        // Logged by the font cache; the label keeps its box and shows nothing.
        m_fontPath.clear();
        m_fontLineHeight = 0.0f;
        m_layout = TextLayout();
        m_layout.contentSize = m_dimensions;
        m_layout.bounds = Rect(Vec2(), m_dimensions);
        setContentSize(m_dimensions);
        return;
    }
    m_fontLocation = location;
    m_fontPath = location->path;
    m_language = cache.languageFor(m_fontFile, text);
    m_fontLineHeight = float(face->getLineSkip());

    Attempt chosen = layOutAt(m_fontSize, text);
    if (m_shrinkToFit && m_dimensions.width > 0.0f && chosen.face) {
        if (chosen.layout.overflows) {
            // Goes down one pixel at a time, so the first size that fits is the largest. If none
            // fits, the full-size layout is kept, overflow and all. Each size tried opens a face
            // that stays in the font cache until it is cleared.
            for (float size = m_fontSize - 1.0f; size >= kMinShrunkFontSize; size -= 1.0f) {
                Attempt smaller = layOutAt(size, text);
                if (smaller.face && !smaller.layout.overflows) {
                    chosen = std::move(smaller);
                    break;
                }
            }
        }
        // One line per paragraph is the least a text can take: "a\nb" needs two. More lines than
        // that means some were wrapped, and a slightly smaller size may save one.
        const std::size_t paragraphs = std::size_t(std::count(text.begin(), text.end(), U'\n')) + 1;
        if (!chosen.layout.overflows && chosen.layout.lines.size() > paragraphs) {
            // Limits how much size may be given up for a line, counted from the size already
            // chosen, not from the requested one.
            const float smallest = std::max(kMinShrunkFontSize, std::ceil(chosen.fontSize * kLineSavingShrink));
            for (float size = chosen.fontSize - 1.0f; size >= smallest; size -= 1.0f) {
                Attempt smaller = layOutAt(size, text);
                // Stops at the first size that saves a line and does not go on to look for further
                // savings.
                if (smaller.face && !smaller.layout.overflows &&
                    smaller.layout.lines.size() < chosen.layout.lines.size()) {
                    chosen = std::move(smaller);
                    break;
                }
            }
        }
    }
    if (!chosen.face) {
        chosen.fontSize = m_fontSize;
        chosen.layout = TextLayout();
        chosen.layout.contentSize = m_dimensions;
        chosen.layout.bounds = Rect(Vec2(), m_dimensions);
    }
    // updatePixels() must open the face at this size; at m_fontSize the glyphs of a shrunk text
    // would not match its layout.
    m_shownFontSize = chosen.fontSize;
    m_layout = std::move(chosen.layout);
    setContentSize(m_layout.contentSize);
}

void Label::updatePixels()
{
    // Cleared before the work, so a label that yields no pixels is not rasterized again on every
    // frame, but after its next change.
    m_pixelsDirty = false;
    // Faces are looked up again rather than kept: FontCache::clear() may have closed them.
    FontFace* face = m_fontLocation ? FontCache::getInstance().getFace(*m_fontLocation, toPixels(m_shownFontSize)) : nullptr;
    TextBitmap bitmap;
    if (face) {
        TextStyle style;
        style.textColor = m_textColor;
        style.outlineColor = m_outlineColor;
        style.outlineWidth = m_outlineWidth;
        bitmap = TextRasterizer::rasterize(m_layout, FontSet(*face, m_language), style);
    }
    // With no font or nothing to show, the texture is let go and draw() has nothing to do.
    if (bitmap.isEmpty()) {
        m_texture.reset();
        return;
    }
    // top is the upper edge with y growing upwards, so the rectangle starts one height below it:
    // top 30 and height 24 cover y from 6 to 30.
    m_textureRect = Rect(bitmap.left, bitmap.top - float(bitmap.height), float(bitmap.width), float(bitmap.height));
    Image image(bitmap.width, bitmap.height, std::move(bitmap.rgba));
    if (m_texture) {
        // The same texture object takes the new image, so a pointer from an earlier getTexture()
        // stays good across a text change, as long as the label never becomes empty in between.
        m_texture->updateImage(std::move(image));
    } else {
        m_texture = Texture2D::createWithImage(std::move(image));
        if (m_texture)
            m_texture->setSourceName("Label");
    }
}

Texture2D* Label::getTexture()
{
    if (m_pixelsDirty)
        updatePixels();
    return m_texture.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    // A fully transparent label is not rasterized; its changes stay pending until it is visible
    // again or getTexture() is called.
    if (getDisplayedOpacity() == 0)
        return;
    Texture2D* texture = getTexture();
    if (!texture)
        return;
    const Rect& r = m_textureRect;
    const Vec2 corners[4] = {
        nodeToWorld.apply(Vec2(r.getMinX(), r.getMinY())),
        nodeToWorld.apply(Vec2(r.getMaxX(), r.getMinY())),
        nodeToWorld.apply(Vec2(r.getMaxX(), r.getMaxY())),
        nodeToWorld.apply(Vec2(r.getMinX(), r.getMaxY())),
    };
    // The corners run from bottom left through bottom right and top right to top left. The first
    // image row is the top of the text, so the lower corners take v = 1.
    const Vec2 texCoords[4] = {Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 0.0f)};
    // The text colour is already in the pixels. The node's displayed colour and opacity go along
    // with the quad instead, so a fade needs no new rasterizing.
    renderer.drawTexturedQuad(*texture, corners, texCoords, Color4B(getDisplayedColor(), getDisplayedOpacity()),
                              BlendMode::Alpha);
}

} // namespace engine
