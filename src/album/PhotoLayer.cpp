#include "album/PhotoLayer.h"

#include "app/Audio.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/Texture2D.h>

namespace {

engine::Node* makePhotoLayer()
{
    return PhotoLayer::create();
}

} // namespace

PhotoLayer* PhotoLayer::create()
{
    return engine::createObject<PhotoLayer>();
}

void PhotoLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("PhotoLayerReader", &makePhotoLayer);
}

engine::ui::Widget::ClickCallback PhotoLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void PhotoLayer::setTexture(engine::Texture2D* texture, const engine::Rect& rect)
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

void PhotoLayer::close(engine::Ref* /*sender*/)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    std::function<void()> callback = m_callback;
    delayClose();
    if (callback)
        callback();
}
