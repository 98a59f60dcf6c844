/*
 * Gives a menu item up to three images: normal, selected and disabled, at indices 0, 1 and 2 of
 * m_renderers. Each state change goes to the base class first and then to updateImages, which
 * makes the fitting image visible and hides the others. The item holds the images directly and
 * passes drawing, opacity and colour on to them itself.
 */
#include "engine/ui/MenuItemImage.h"

#include "ui/WidgetRenderers.h"

namespace engine::ui {

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback)
{
    return createObject<MenuItemImage>(normalImage, selectedImage, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback)
{
    return createObject<MenuItemImage>(normalImage, selectedImage, disabledImage, std::move(callback));
}

bool MenuItemImage::init(const std::string& normalImage, const std::string& selectedImage,
                         const std::string& disabledImage, Callback callback)
{
    if (!MenuItem::init(std::move(callback)))
        return false;
    m_names[0] = normalImage;
    m_names[1] = selectedImage;
    m_names[2] = disabledImage;
    for (int i = 0; i < 3; ++i) {
        // An empty name leaves its renderer null, and the other methods check for that.
        if (m_names[i].empty())
            continue;
        m_renderers[i] = detail::createImageRenderer(m_names[i], TextureType::File);
        if (m_renderers[i]) {
            // Anchoring at the lower left corner lines the images up with the item's own origin.
            m_renderers[i]->setAnchorPoint(Vec2::zero());
            m_renderers[i]->setIgnoreAnchorPointForPosition(false);
        }
    }
    // The normal image alone sets the size, so the touch area does not change with the state.
    if (m_renderers[0])
        setContentSize(m_renderers[0]->getContentSize());
    updateImages();
    return true;
}

// Disabled takes precedence over selected. If the image for a state is missing, the normal one is
// shown: a disabled item without a third image returns 0.
int MenuItemImage::getShownImage() const
{
    if (!isEnabled() && m_renderers[2])
        return 2;
    if (isSelected() && m_renderers[1])
        return 1;
    return 0;
}

void MenuItemImage::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    // Must follow the base call, because getShownImage reads the state that call has just changed.
    updateImages();
}

void MenuItemImage::selected()
{
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected()
{
    MenuItem::unselected();
    updateImages();
}

void MenuItemImage::updateImages()
{
    const int shown = getShownImage();
    for (int i = 0; i < 3; ++i)
        if (m_renderers[i])
            m_renderers[i]->setVisible(i == shown);
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    // All images are visited; the visible flags set by updateImages decide which one appears.
    for (const RefPtr<Node>& image : m_renderers)
        if (image)
            image->visit(renderer, nodeToWorld);
}

void MenuItemImage::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // The base call must come first, since it brings the item's displayed opacity up to date and
    // the images take that value as their parent's.
    MenuItem::updateDisplayedOpacity(parentOpacity);
    for (const RefPtr<Node>& image : m_renderers)
        if (image)
            image->updateDisplayedOpacity(getDisplayedOpacity());
}

void MenuItemImage::updateDisplayedColor(const Color3B& parentColor)
{
    MenuItem::updateDisplayedColor(parentColor);
    for (const RefPtr<Node>& image : m_renderers)
        if (image)
            image->updateDisplayedColor(getDisplayedColor());
}

} // namespace engine::ui
