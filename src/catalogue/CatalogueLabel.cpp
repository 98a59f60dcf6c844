#include "catalogue/CatalogueLabel.h"

#include "app/CSUtils.h"

#include <engine/text/Label.h>
#include <engine/ui/Text.h>

engine::Label* CatalogueLabel::replace(engine::Node* parent, const std::string& name, float lineHeight)
{
    if (!parent)
        return nullptr;
    engine::Node* node = parent->getChildByName(name);
    if (auto* label = dynamic_cast<engine::Label*>(node))
        return label;
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    if (!text)
        return nullptr;
    const engine::ui::TextStyle& style = text->getStyle();
    engine::Label* label = engine::Label::createWithTTF(style.text, CSUtils::getDefaultFontName(), style.fontSize,
                                                        engine::Size(style.areaSize.width + 20.0f, style.areaSize.height),
                                                        style.hAlignment, style.vAlignment);
    label->setTextColor(engine::Color4B(0, 0, 0, 255));
    label->setLineHeight(lineHeight < 0.0f ? -lineHeight * style.fontSize : lineHeight);
    label->setName(text->getName());
    label->setTag(text->getTag());
    label->setAnchorPoint(text->getAnchorPoint());
    label->setPosition(text->getPosition());
    label->setVisible(text->isVisible());
    const int z = text->getLocalZOrder();
    text->removeFromParent();
    parent->addChild(label, z);
    return label;
}
