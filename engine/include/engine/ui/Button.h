#pragma once

#include "engine/math/Color.h"
#include "engine/ui/TextureType.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Label;
} // namespace engine

namespace engine::ui {

// A push button: a normal, a pressed and a disabled image (the last two optional), an optional
// title drawn over them, click and touch events (Widget). Touch is on by default. Its size
// follows the normal image unless set explicitly, in which case the images are stretched to
// it. Without a pressed image a pressed button grows by the zoom scale (10 % by default).
// Main thread only.
class Button : public Widget {
public:
    // What the button shows.
    enum class State { Normal, Pressed, Disabled };

    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureType type = TextureType::File);
    bool init() override;
    bool init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
              TextureType type);

    // "" removes the image.
    void loadTextureNormal(const std::string& name, TextureType type = TextureType::File);
    void loadTexturePressed(const std::string& name, TextureType type = TextureType::File);
    void loadTextureDisabled(const std::string& name, TextureType type = TextureType::File);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureType type = TextureType::File);
    const std::string& getNormalTextureName() const { return m_images[0].name; }
    const std::string& getPressedTextureName() const { return m_images[1].name; }
    const std::string& getDisabledTextureName() const { return m_images[2].name; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return m_titleText; }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return m_titleFontName; }
    // Points.
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_titleFontSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return m_titleColor; }
    // The label that draws the title, centred on the button without a box of its own;
    // nullptr without a title.
    const Label* getTitleLabel() const;

    // Growth while pressed without a pressed image: 0.1 = 10 %. 0 turns it off.
    void setZoomScale(float scale) { m_zoomScale = scale; }
    float getZoomScale() const { return m_zoomScale; }

    State getDisplayedState() const;

    void setContentSize(const Size& size) override;
    // Back to following the normal image's size.
    void ignoreContentAdaptWithSize(bool ignore);

protected:
    void onPressStateChanged() override;
    void onEnabledChanged() override;

private:
    struct Image {
        std::string name;
        TextureType type = TextureType::File;
        RefPtr<Node> renderer;
    };

    void loadImage(int index, const std::string& name, TextureType type);
    void updateLook();
    void layoutRenderers();

    // Normal, pressed, disabled.
    Image m_images[3];
    RefPtr<Node> m_titleRenderer;
    std::string m_titleText;
    std::string m_titleFontName;
    float m_titleFontSize = 24.0f;
    Color3B m_titleColor = Color3B::white();
    float m_zoomScale = 0.1f;
    bool m_explicitSize = false;
    bool m_settingSizeFromImage = false;
};

} // namespace engine::ui
