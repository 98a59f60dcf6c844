/*
 * Turns the photo popup into a yes/no question about a picture loaded from a file. Both answers
 * are ignored once the popup is closing; otherwise they play a sound and start the close, and yes
 * then runs the callback, which does the actual deleting.
 */
#include "album/PhotoDeleteConfirmLayer.h"

#include "album/AlbumTexts.h"
#include "app/Audio.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/TextureCache.h>

namespace {

engine::Node* makePhotoDeleteConfirmLayer()
{
    return PhotoDeleteConfirmLayer::create();
}

} // namespace

PhotoDeleteConfirmLayer* PhotoDeleteConfirmLayer::create()
{
    return engine::createObject<PhotoDeleteConfirmLayer>();
}

void PhotoDeleteConfirmLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("PhotoDeleteConfirmLayerReader", &makePhotoDeleteConfirmLayer);
}

void PhotoDeleteConfirmLayer::onEnter()
{
    PhotoLayer::onEnter();
    // Set after the base onEnter, which writes its own message into the same label.
    setMessage(AlbumTexts::getDeletePhotoQuestion());
}

void PhotoDeleteConfirmLayer::showPhoto(const std::string& path)
{
    if (engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(path))
        PhotoLayer::showPhoto(texture, engine::Rect());
}

void PhotoDeleteConfirmLayer::yesAction()
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // A copy is called, so it stays valid even if closing or the callback itself replaces or
    // destroys the member.
    std::function<void()> callback = m_yesCallback;
    delayClose();
    if (callback)
        callback();
}

void PhotoDeleteConfirmLayer::noAction()
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    delayClose();
}
