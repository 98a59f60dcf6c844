/*
 * Builds and updates the sprite and label nodes that widgets draw with, handing them out as plain
 * Node references. A null renderer is accepted by both update functions, so a failed creation
 * needs no extra check before them.
 */
#include "ui/WidgetRenderers.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/text/Label.h"

namespace engine::ui::detail {

RefPtr<Node> createImageRenderer(const std::string& name, TextureType type)
{
    Sprite* sprite = type == TextureType::File ? Sprite::create(name) : Sprite::createWithSpriteFrameName(name);
    // The sprite code has logged what was missing; an empty sprite would only take room.
    if (!sprite || !sprite->getTexture())
        return nullptr;
    return RefPtr<Node>(sprite);
}

void fitImageRenderer(Node* renderer, const Size& size)
{
    if (!renderer)
        return;
    const Size& own = renderer->getContentSize();
    // Guards the division below; with no usable size on either side the image keeps its natural
    // scale.
    if (size.isEmpty() || own.isEmpty()) {
        renderer->setScale(1.0f);
        return;
    }
    // Each axis is scaled on its own, so proportions may change: a 50 x 20 image fitted to 100 x
    // 60 gets scales 2 and 3.
    renderer->setScale(size.width / own.width, size.height / own.height);
}

RefPtr<Node> createTextRenderer(const TextStyle& style)
{
    Label* label = Label::create();
    if (!label)
        return nullptr;
    RefPtr<Node> node(label);
    updateTextRenderer(label, style);
    return node;
}

void updateTextRenderer(Node* renderer, const TextStyle& style)
{
    auto* label = dynamic_cast<Label*>(renderer);
    if (!label)
        return;
    label->setFontFile(style.fontName);
    label->setFontSize(style.fontSize);
    label->setDimensions(style.areaSize.width, style.areaSize.height);
    label->setAlignment(style.hAlignment, style.vAlignment);
    label->setTextColor(style.color);
    // The label may still have an outline from an earlier style, hence the explicit disable in the
    // other branch.
    if (style.outline && style.outlineSize > 0)
        label->enableOutline(style.outlineColor, static_cast<float>(style.outlineSize));
    else
        label->disableOutline();
    label->setString(style.text);
}

} // namespace engine::ui::detail
