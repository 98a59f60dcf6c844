/*
 * Previews a captured screen file and either shares it to the device or throws it away. Yes works
 * at once and, unlike the base class, adds nothing to a cat's album. The captured file lives as
 * long as the popup needs it: no deletes it before a save, close deletes it in either state, and
 * both do so before dismissing.
 */
#include "album/PhotoLargeLayer.h"

#include "app/Audio.h"
#include "app/ShareHelper.h"
#include "data/Localization.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/render/TextureCache.h>

#include <algorithm>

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

void PhotoLargeLayer::onEnter()
{
    PhotoLayer::onEnter();
    setMessage(Localization::getText(4));
}

void PhotoLargeLayer::showPhoto(engine::Texture2D* texture, const engine::Rect& /*rect*/)
{
    engine::Sprite* place = getPhotoSprite();
    engine::Sprite* photo = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!photo)
        return;
    photo->setName("LargePhoto");
    const engine::Size& size = photo->getContentSize();
    float scale = kPhotoScale;
    // The smallest factor wins, so the photo fits both ways and keeps its proportions: 640 x 1136
    // stays at 0.3, while 640 x 2000 drops to 400 / 2000 = 0.2. The size check avoids dividing by
    // zero.
    if (size.width > 0.0f && size.height > 0.0f)
        scale = std::min({scale, kPhotoAreaWidth / size.width, kPhotoAreaHeight / size.height});
    photo->setScale(scale);
    if (place) {
        photo->setPosition(place->getPosition());
        // Positions are relative to the parent, so the photo joins the placeholder's parent, at
        // the same depth.
        place->getParent()->addChild(photo, place->getLocalZOrder());
    } else {
        addChild(photo);
    }
}

void PhotoLargeLayer::yesAction()
{
    if (m_saving || isSaved())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Refuses another yes while this one runs. It is cleared afterwards even if nothing was marked
    // as saved, so yes can be tried again.
    m_saving = true;
    tama::ShareHelper::shareToLocal(getPath().c_str());
    onPhotoSaved(getPath());
    m_saving = false;
}

void PhotoLargeLayer::onPhotoSaved(const std::string& path)
{
    // Without the file the popup keeps its yes and no buttons.
    if (path.empty() || !engine::FileUtils::getInstance().isFileExist(path))
        return;
    showSavedButtons(true);
    setMessage(Localization::getText(6));
}

void PhotoLargeLayer::noAction()
{
    // After a save only close ends the popup.
    if (isClosing() || isSaved())
        return;
    deleteCapturedFile();
    dismiss(false);
}

void PhotoLargeLayer::close()
{
    // dismiss makes the same check, but the file is deleted before it is reached.
    if (isClosing())
        return;
    deleteCapturedFile();
    dismiss(true);
}

void PhotoLargeLayer::deleteCapturedFile()
{
    if (getPath().empty())
        return;
    // Dropped along with the file, so a later capture under the same path is not shown with the
    // old picture.
    engine::TextureCache::getInstance().removeTextureForKey(getPath());
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (files.isFileExist(getPath()))
        files.removeFile(getPath());
}
