/*
 * Chooses a font by language and swaps layout text widgets for TTF labels that use it. Both
 * replaceLabel overloads copy the widget's look, put the label under the same parent at the same
 * z-order and remove the widget, so callers go on with the returned label and drop the old
 * pointer. The font is picked at the moment of the swap.
 */
#include "app/CSUtils.h"

#include "data/UserData.h"

#include <engine/core/Log.h>
#include <engine/text/FontCache.h>
#include <engine/text/Label.h>
#include <engine/ui/Text.h>

const char* CSUtils::getDefaultFontName()
{
    return getFontNameForLanguage(tama::UserData::getInstance()->getLanguageCode());
}

namespace {

// The fonts are not shipped, so fontconfig stands in for them. Told each font's language, it
// gives kanji-only Japanese (設定, 万) Japanese forms and Traditional Chinese its own forms, where a
// guess from the text would take both for Simplified Chinese.
void tellFontLanguages()
{
    // A local static is initialised once, so later lookups skip the registration.
    static const bool told = [] {
        engine::FontCache& fonts = engine::FontCache::getInstance();
        fonts.setFontLanguage(CSUtils::kJapaneseFont, "ja");
        fonts.setFontLanguage(CSUtils::kTraditionalChineseFont, "zh-tw");
        fonts.setFontLanguage(CSUtils::kSimplifiedChineseFont, "zh-cn");
        fonts.setFontLanguage(CSUtils::kEnglishFont, "en");
        return true;
    }();
    (void)told;
}

} // namespace

const char* CSUtils::getFontNameForLanguage(int languageCode)
{
    tellFontLanguages();
    switch (languageCode) {
    case 2:
        return kTraditionalChineseFont;
    case 3:
        return kSimplifiedChineseFont;
    case 4:
        return kEnglishFont;
    // Codes outside 2 to 4, unknown ones included, fall back to Japanese.
    default:
        return kJapaneseFont;
    }
}

engine::Label* CSUtils::replaceLabel(engine::ui::Text* text, const engine::Color4B& color, float lineHeight,
                                     float extraWidth)
{
    if (!text || !text->getParent())
        return nullptr;
    const engine::ui::TextStyle& style = text->getStyle();
    engine::Size area = style.areaSize;
    // A width of 0 stays 0 instead of becoming a box as narrow as the extra; with an extra of 20,
    // 400 becomes 420.
    if (area.width > 0.0f)
        area.width += extraWidth;
    engine::Label* label = engine::Label::createWithTTF(style.text, getDefaultFontName(), style.fontSize, area,
                                                        style.hAlignment, style.vAlignment);
    label->setTextColor(color);
    if (lineHeight > 0.0f)
        label->setLineHeight(lineHeight);
    label->setName(text->getName());
    label->setTag(text->getTag());
    label->setAnchorPoint(text->getAnchorPoint());
    label->setPosition(text->getPosition());
    label->setVisible(text->isVisible());
    label->setOpacity(text->getOpacity());
    label->setScaleX(text->getScaleX());
    label->setScaleY(text->getScaleY());
    engine::Node* parent = text->getParent();
    parent->addChild(label, text->getLocalZOrder());
    // Removed last, because the style reference and the parent are read through the widget, which
    // may be destroyed here.
    text->removeFromParent();
    return label;
}

engine::Label* CSUtils::replaceLabel(engine::Node* parent, engine::ui::Text* text, bool outline, engine::Color4B color)
{
    // The copied position is relative to the widget's parent, so the label would land elsewhere
    // under another node.
    if (!parent || !text || text->getParent() != parent) {
        engine::log("CSUtils: replaceLabel needs a text widget and its parent");
        return nullptr;
    }
    const engine::Size area = text->getContentSize();
    engine::Label* label = engine::Label::createWithTTF(text->getString(), getDefaultFontName(), text->getFontSize());
    label->setAnchorPoint(text->getAnchorPoint());
    label->setPosition(text->getPosition());
    label->setDimensions(area.width + kReplacedLabelExtraWidth, area.height);
    label->setHorizontalAlignment(text->getTextHorizontalAlignment());
    label->setVerticalAlignment(text->getTextVerticalAlignment());
    // The colour argument applies to the outline alone; without an outline it is ignored and the
    // widget's own text colour is kept.
    if (outline)
        label->enableOutline(color, kReplacedLabelOutlineWidth);
    else
        label->setTextColor(text->getTextColor());
    // Copied by value before the removal, which may destroy the widget.
    const std::string name = text->getName();
    const int zOrder = text->getLocalZOrder();
    text->removeFromParentAndCleanup(true);
    parent->addChild(label, zOrder, name);
    return label;
}
