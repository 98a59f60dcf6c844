/*
 * Swaps a layout's text widget for a label once and hands the same label back on later calls,
 * which find it under the kept name.
 */
#include "catalogue/CatalogueLabel.h"

#include "app/CSUtils.h"

#include <engine/text/Label.h>
#include <engine/ui/Text.h>

engine::Label* CatalogueLabel::replace(engine::Node* parent, const std::string& name, float lineHeight, float extraWidth)
{
    if (!parent)
        return nullptr;
    engine::Node* node = parent->getChildByName(name);
    if (auto* label = dynamic_cast<engine::Label*>(node))
        return label;
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    if (!text)
        return nullptr;
    // With a font size of 20, -1.5 becomes 30 points.
    const float points = lineHeight < 0.0f ? -lineHeight * text->getFontSize() : lineHeight;
    return CSUtils::replaceLabel(text, engine::Color4B(0, 0, 0, 255), points, extraWidth);
}
