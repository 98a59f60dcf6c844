#include "album/PhotoLargeLayer.h"

#include "app/Audio.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/Texture2D.h>

namespace {

engine::Node* makePhotoLargeLayer()
{
    return PhotoLargeLayer::create();
}

} // namespace

PhotoLargeLayer* PhotoLargeLayer::create()
{
    return engine::createObject<PhotoLargeLayer>();
}

void PhotoLargeLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("PhotoLargeLayerReader", &makePhotoLargeLayer);
}

engine::ui::Widget::ClickCallback PhotoLargeLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void PhotoLargeLayer::setTexture(engine::Texture2D* texture, const engine::Rect& rect)
{
    if (!texture)
        return;
    engine::Node* holder = findChildRecursive("PhotoNode");
    if (!holder)
        holder = this;
    engine::Sprite* photo = rect.size.width > 0.0f && rect.size.height > 0.0f
                                ? engine::Sprite::createWithTexture(texture, rect)
                                : engine::Sprite::createWithTexture(texture);
    photo->setName("Photo");
    holder->addChild(photo);
}

void PhotoLargeLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    std::function<void()> callback = m_callback;
    delayClose();
    if (callback)
        callback();
}
