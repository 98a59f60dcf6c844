#pragma once

#include "engine/ui/TextureType.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

// A picture as a widget (so it can be touchable and clickable). Its size follows the image
// unless set explicitly, in which case the image is stretched to it. A missing image leaves it
// empty (logged). Touch is off by default. Main thread only.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageName, TextureType type = TextureType::File);
    bool init() override;
    bool init(const std::string& imageName, TextureType type);

    // "" removes the picture.
    void loadTexture(const std::string& imageName, TextureType type = TextureType::File);
    const std::string& getTextureName() const { return m_imageName; }
    TextureType getTextureType() const { return m_imageType; }

    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore);

private:
    void layoutRenderer();

    std::string m_imageName;
    TextureType m_imageType = TextureType::File;
    RefPtr<Node> m_renderer;
    bool m_explicitSize = false;
    bool m_settingSizeFromImage = false;
};

} // namespace engine::ui
