#pragma once

#include "engine/ui/MenuItem.h"

#include <string>

namespace engine::ui {

// A menu item drawn with images: normal, selected (while pressed) and disabled (optional;
// files found through the search paths). Its size is the normal image's. Main thread only.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = {});
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback = {});
    bool init() override { return MenuItem::init(); }
    bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage,
              Callback callback);

    const std::string& getNormalImage() const { return m_names[0]; }
    const std::string& getSelectedImage() const { return m_names[1]; }
    const std::string& getDisabledImage() const { return m_names[2]; }
    // Which image shows: 0 normal, 1 selected, 2 disabled.
    int getShownImage() const;

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

private:
    void updateImages();

    std::string m_names[3];
    RefPtr<Node> m_renderers[3];
};

} // namespace engine::ui
