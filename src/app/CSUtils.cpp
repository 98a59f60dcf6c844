#include "app/CSUtils.h"

#include "data/UserData.h"

#include <engine/text/Label.h>
#include <engine/ui/Text.h>

const char* CSUtils::getDefaultFontName()
{
    return getFontNameForLanguage(tama::UserData::getInstance()->getLanguageCode());
}

const char* CSUtils::getFontNameForLanguage(int languageCode)
{
    switch (languageCode) {
    case 2:
        return kTraditionalChineseFont;
    case 3:
        return kSimplifiedChineseFont;
    default:
        return kJapaneseFont;
    }
}

engine::Label* CSUtils::replaceLabel(engine::ui::Text* text, const engine::Color4B& color, float lineHeight)
{
    if (!text || !text->getParent())
        return nullptr;
    const engine::ui::TextStyle& style = text->getStyle();
    engine::Label* label = engine::Label::createWithTTF(style.text, getDefaultFontName(), style.fontSize,
                                                        style.areaSize, style.hAlignment, style.vAlignment);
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
    text->removeFromParent();
    return label;
}
