#include "album/PhotoLayer.h"

#include "album/PhotoFileName.h"
#include "album/PhotoTweetCallback.h"
#include "app/Audio.h"
#include "data/Localization.h"
#include "data/UserData.h"

#include <engine/core/Clock.h>
#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Director.h>
#include <engine/render/Image.h>
#include <engine/render/Sprite.h>
#include <engine/render/Texture2D.h>
#include <engine/render/TextureCache.h>
#include <engine/ui/Text.h>

#include <cmath>

namespace {

// The pixels of `rect` (texels from the top-left corner) of the image; empty when the rectangle
// has no pixels inside it.
engine::Image cropImage(const engine::Image& source, const engine::Rect& rect)
{
    const int left = static_cast<int>(std::lround(rect.origin.x));
    const int top = static_cast<int>(std::lround(rect.origin.y));
    const int width = static_cast<int>(std::lround(rect.size.width));
    const int height = static_cast<int>(std::lround(rect.size.height));
    if (width <= 0 || height <= 0)
        return {};
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, source.getPixel(left + x, top + y));
    return image;
}

engine::Node* makePhotoLayer()
{
    return PhotoLayer::create();
}

// Buttons of the popup react when the touch is lifted over them.
engine::ui::Widget::TouchCallback onEnded(std::function<void()> action)
{
    return [action = std::move(action)](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::Ended)
            action();
    };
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

void PhotoLayer::onEnter()
{
    TamaLayer::onEnter();
    showSavedButtons(false);
    setMessage(Localization::getText(3));
}

void PhotoLayer::onExit()
{
    m_guard.revoke();
    TamaLayer::onExit();
}

engine::ui::Widget::TouchCallback PhotoLayer::onLocateTouchCallback(const std::string& callbackName)
{
    if (callbackName == "yesAction")
        return onEnded([this] { yesAction(); });
    if (callbackName == "noAction")
        return onEnded([this] { noAction(); });
    if (callbackName == "tweet")
        return onEnded([this] { tweet(); });
    return {};
}

engine::ui::Widget::ClickCallback PhotoLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "close")
        return [this](engine::Ref*) { close(); };
    return {};
}

engine::Sprite* PhotoLayer::getPhotoSprite() const
{
    return dynamic_cast<engine::Sprite*>(findChildRecursive(kPhotoSpriteName));
}

void PhotoLayer::showPhoto(engine::Texture2D* texture, const engine::Rect& rect)
{
    engine::Sprite* sprite = getPhotoSprite();
    if (!sprite || !texture) {
        engine::log("PhotoLayer: no \"%s\" or no picture to show", kPhotoSpriteName);
        return;
    }
    sprite->setTexture(texture);
    if (rect.size.width > 0.0f && rect.size.height > 0.0f)
        sprite->setTextureRect(rect);
}

void PhotoLayer::yesAction()
{
    if (m_saving || isSaved())
        return;
    engine::Sprite* sprite = getPhotoSprite();
    if (!sprite || !sprite->getTexture())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    m_saving = true;

    const std::string directory = engine::FileUtils::getInstance().getWritablePath();
    const long now = static_cast<long>(engine::Clock::getInstance().now());
    const std::string name = tama::PhotoFileName::nextInDirectory(now, directory);
    // The picture is the sprite's rectangle of its texture, pixel for pixel (the screen image
    // has one pixel per point), so it is copied out of the texture's image rather than drawn.
    const engine::Image photo = cropImage(sprite->getTexture()->getImage(), sprite->getTextureRect());
    const std::string path = directory + name;
    // A texture cached under that path belongs to an older photo of the same name.
    engine::TextureCache::getInstance().removeTextureForKey(path);
    const bool written = !name.empty() && !photo.isEmpty() && photo.savePng(path);
    if (!written)
        engine::log("PhotoLayer: the photo could not be written to %s", path.c_str());
    // Reported at the next frame, as the engine reports a saved picture.
    const engine::CallbackGuard::Watch watch = m_guard.watch();
    engine::Director::getInstance().runOnMainThread([this, watch, path = written ? path : std::string()] {
        if (watch.expired())
            return;
        m_saving = false;
        onPhotoSaved(path);
        if (isSaved())
            setPath(path);
    });
}

void PhotoLayer::onPhotoSaved(const std::string& path)
{
    if (path.empty() || !engine::FileUtils::getInstance().isFileExist(path)) {
        engine::log("PhotoLayer: the saved photo is missing; yes may be tried again");
        return;
    }
    // A full album refuses silently (the camera does not focus a cat whose album is full); the
    // file no album lists would only take room.
    if (!tama::UserData::getInstance()->savePhotoData(m_catId, path))
        engine::FileUtils::getInstance().removeFile(path);
    showSavedButtons(true);
    setMessage(Localization::getText(5));
}

void PhotoLayer::noAction()
{
    // A save that has started finishes into the album; "no" waits for it.
    if (m_saving || isSaved())
        return;
    dismiss(false);
}

void PhotoLayer::close()
{
    dismiss(true);
}

void PhotoLayer::dismiss(bool callClose)
{
    if (isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    std::function<void()> callback = callClose ? m_closeCallback : std::function<void()>();
    delayClose();
    if (callback)
        callback();
}

void PhotoLayer::tweet()
{
    if (!isSaved() || isClosing())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    const std::string text = Localization::getText(20);
    tama::NativeUtility::tweet(text.c_str(), m_path.c_str(), new PhotoTweetCallback(m_guard.watch(), [this] { onTweeted(); }));
}

void PhotoLayer::onTweeted()
{
    close();
}

void PhotoLayer::showSavedButtons(bool saved)
{
    m_saved = saved;
    for (const char* name : {kYesButtonName, kNoButtonName})
        if (engine::Node* node = findChildRecursive(name))
            node->setVisible(!saved);
    for (const char* name : {kTwitterButtonName, kCloseButtonName})
        if (engine::Node* node = findChildRecursive(name))
            node->setVisible(saved);
}

void PhotoLayer::setMessage(const std::string& text)
{
    if (auto* label = dynamic_cast<engine::ui::Text*>(findChildRecursive(kTextLabelName)))
        label->setString(text);
}
