/*
 * Runs the photo mode from aiming to preview. Focusing stores the cat in m_photoCatId and places
 * the frame; touches drag the frame, and a touch that stays put calls takePhoto. That method only
 * prepares the capture: the drawing, setPath and waitingPhoto must follow from elsewhere, and
 * drawToFile is there for the drawing. The polling ends in afterCaptured, which shows a preview or
 * an alert and clears the state. Between takePhoto and afterCaptured m_busy is set, which blocks
 * focusing and grabbing, because the hidden frame and the cat id are still needed for the crop.
 */
#include "album/CameraLayer.h"

#include "album/PhotoLargeLayer.h"
#include "album/PhotoLayer.h"
#include "app/Display.h"
#include "app/AlertLayer.h"
#include "app/Audio.h"
#include "app/TamaLayer.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/events/Touch.h>
#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/Image.h>
#include <engine/render/RenderTexture.h>
#include <engine/render/ScreenCapture.h>
#include <engine/render/SdlRenderer.h>
#include <engine/render/Sprite.h>
#include <engine/render/TextureCache.h>
#include <engine/scene/Director.h>
#include <engine/scene/LayerColor.h>
#include <engine/text/Label.h>
#include <engine/ui/Menu.h>
#include <engine/ui/MenuItemImage.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr const char* kFrameImage = "common/shooting_space.png";
constexpr const char* kCancelImage = "common/button_x.png";
constexpr const char* kCameraEffect = "camera.mp3";
// The frame can be grabbed a little outside its picture.
constexpr float kGrabMarginX = 30.0f;
constexpr float kGrabMarginY = 40.0f;
constexpr int kPollActionTag = 21;
// A screen showing this few design rows is the 3.5-inch one, whose crop shifts by the hidden band.
constexpr float kShortFrameHeight = 960.0f;
constexpr float kDesignHeight = 1136.0f;

} // namespace

CameraLayer* CameraLayer::create()
{
    return engine::createObject<CameraLayer>();
}

bool CameraLayer::init()
{
    if (!DateLayer::init())
        return false;
    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    // The listener's functions call the virtual handlers, so a subclass that overrides one
    // receives the touch without registering a listener of its own.
    m_touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    m_touchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    m_touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    m_touchListener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        onTouchCancelled(touch, event);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(m_touchListener.get(),
                                                                                                 this);
    return true;
}

// The listener's functions hold a plain pointer to this layer, so the listener is taken off the
// dispatcher before the layer goes.
void CameraLayer::onExit()
{
    if (m_touchListener)
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_touchListener.get());
    m_touchListener.reset();
    DateLayer::onExit();
}

bool CameraLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    onCameraTouchBegan(touch->getLocation());
    // Claiming the touch is what brings its moved and ended events here; it is claimed even when
    // there is no frame to grab.
    return true;
}

void CameraLayer::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/)
{
    onCameraTouchMoved(touch->getLocation());
}

void CameraLayer::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/)
{
    if (m_photoCatId > 0 && m_frame)
        onCameraTouchEnded(touch->getLocation());
}

void CameraLayer::onTouchCancelled(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

bool CameraLayer::isFrameShown() const
{
    // During a capture this is false although the cat is still set, because takePhoto hides the
    // frame without removing it.
    return m_frame && m_frame->isVisible() && m_photoCatId > 0;
}

void CameraLayer::readyToTakePhoto()
{
    // The menu is built once; later calls only show it again.
    if (engine::Node* menu = getChildByName(kCancelMenuName)) {
        menu->setVisible(true);
        return;
    }
    auto* button = engine::ui::MenuItemImage::create(kCancelImage, kCancelImage,
                                                     [this](engine::Ref* sender) { cancelTakingPhoto(sender); });
    engine::ui::Menu* menu = engine::ui::Menu::create({button});
    menu->setName(kCancelMenuName);
    menu->setPosition(0.0f, 0.0f);
    // The menu's origin is the screen's centre; the button sits near the lower right corner.
    engine::Director& director = engine::Director::getInstance();
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    const engine::Size size = button->getContentSize();
    // For a visible area of 640 points starting at 0 and a button of 80 by 80, the corner is x =
    // 640 - 80 + 10 = 570 and y = 80 + 80 = 160.
    const engine::Vec2 corner(origin.x + visible.width - size.width + 10.0f, origin.y + size.height + 80.0f);
    button->setPosition(menu->convertToNodeSpace(corner));
    addChild(menu, tama::TamaLayer::kPopupZOrder);
    // The menu's space is only known once it is placed; place the button again from its world spot.
    button->setPosition(menu->convertToNodeSpace(corner));
}

void CameraLayer::onCameraFocus(int catId, const engine::Vec2& position)
{
    // While the screen image is being written the photo's cat and its crop are taken: a second
    // tap (a double tap on the frame) must not move the frame or change the album.
    if (m_busy)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // With a capacity of 30, a cat with 29 photos can still be focused and one with 30 brings the
    // alert. In that case an earlier focus stays as it was.
    if (tama::UserData::getInstance()->getPhotos(catId).size() <
        static_cast<std::size_t>(tama::UserData::kAlbumCapacity)) {
        m_photoCatId = catId;
        if (!m_frame) {
            m_frame = engine::Sprite::create(kFrameImage);
            m_frame->setName(kFrameName);
            addChild(m_frame, kFrameZOrder);
        }
        // Grabbing the frame moves its anchor to the touched point, so a reused frame needs the
        // anchor back in its middle to sit centred on the new cat.
        m_frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_frame->setVisible(true);
        m_frame->setPosition(convertToNodeSpace(position));
        return;
    }
    const engine::VariantMap cat = tama::GameData::getInstance()->getCatData(catId);
    showAlert(Localization::getAlbumIsFull(engine::lookup(cat, "name").asString()), {});
}

void CameraLayer::onCameraTouchBegan(const engine::Vec2& point)
{
    if (!m_frame || m_photoCatId <= 0)
        return;
    // The hidden frame of a capture in progress is where the photo is cut: it cannot be grabbed.
    if (m_busy) {
        m_frameHit = false;
        return;
    }
    m_moved = false;
    m_touchStart = point;
    const engine::Vec2 local = convertToNodeSpace(point);
    const engine::Rect box = m_frame->getBoundingBox();
    // The margins are added on both sides: a box at (100, 100) of 200 by 200 can be grabbed from
    // 70 to 330 across and from 60 to 340 up.
    const engine::Rect grab(box.origin.x - kGrabMarginX, box.origin.y - kGrabMarginY, box.size.width + 2.0f * kGrabMarginX,
                            box.size.height + 2.0f * kGrabMarginY);
    m_frameHit = grab.containsPoint(local);
    if (m_frameHit && box.size.width > 0.0f && box.size.height > 0.0f) {
        // The anchor moves to the touched point, so setting the position to that point leaves the
        // picture where it is instead of making it jump under the finger. In a box at (100, 100)
        // of 200 by 200, a touch at (150, 200) gives the anchor (0.25, 0.5). A touch in the margin
        // gives values below 0 or above 1, which work the same way.
        m_frame->setAnchorPoint(engine::Vec2((local.x - box.origin.x) / box.size.width,
                                             (local.y - box.origin.y) / box.size.height));
        m_frame->setPosition(local);
    }
}

void CameraLayer::onCameraTouchMoved(const engine::Vec2& point)
{
    if (!m_frame || m_photoCatId <= 0 || !m_frameHit)
        return;
    // Once the finger has been more than 10 points away, the gesture stays a drag, even if it
    // returns to its start. The frame follows smaller movements too, but those still count as a
    // tap.
    if (point.distance(m_touchStart) > kTapDistance)
        m_moved = true;
    m_frame->setPosition(convertToNodeSpace(point));
}

void CameraLayer::onCameraTouchEnded(const engine::Vec2& /*point*/)
{
    // A photo needs a touch that began on the frame and did not become a drag.
    if (!m_frame || m_photoCatId <= 0 || m_moved || !m_frameHit)
        return;
    takePhoto();
}

void CameraLayer::setCameraCancelButtonVisible(bool visible)
{
    if (engine::Node* menu = getChildByName(kCancelMenuName))
        menu->setVisible(visible);
}

void CameraLayer::takePhoto()
{
    tama::Audio::getInstance()->playEffect(kCameraEffect);
    // From here until afterCaptured the frame and the cat id must not change.
    m_busy = true;
    m_large = false;
    m_retryCount = 0;
    // An empty path counts as not written yet, so the polling cannot take the file of an earlier
    // shot for this one before setPath is called.
    m_path.clear();
    // Hidden so that it does not appear in the picture, but kept because afterCaptured reads the
    // crop from its box.
    if (m_frame)
        m_frame->setVisible(false);
    setCameraCancelButtonVisible(false);
    // Each shot uses the same file name, so the texture loaded for the last one is dropped;
    // otherwise the old picture could be shown for the new file.
    engine::TextureCache::getInstance().removeTextureForKey(engine::FileUtils::getInstance().getWritablePath() +
                                                            kScreenFileName);
}

// Each call waits for one check, and a failed check calls the method again. The tenth miss reports
// failure, so the wait is about 10 * 0.05 = 0.5 seconds. The count starts from the 0 set in
// takePhoto. The action runs on this layer, as do its checks.
void CameraLayer::waitingPhoto()
{
    engine::Action* poll = engine::Sequence::create(engine::DelayTime::create(kPollSeconds), engine::CallFunc::create([this] {
                                                        if (!m_path.empty() && engine::FileUtils::getInstance().isFileExist(m_path)) {
                                                            afterCaptured(true, m_path);
                                                            return;
                                                        }
                                                        ++m_retryCount;
                                                        if (m_retryCount < kPollLimit)
                                                            waitingPhoto();
                                                        else
                                                            afterCaptured(false, m_path);
                                                    }));
    poll->setTag(kPollActionTag);
    runAction(poll);
}

// Ends a capture, whether it worked or not. The preview must get the cat id and the crop before
// the lines at the end clear the id and remove the frame. Without a frame, a capture that is not
// large shows no preview but is still cleaned up.
void CameraLayer::afterCaptured(bool succeeded, const std::string& path)
{
    if (!succeeded) {
        showAlert(Localization::getText(2), {});
    } else {
        engine::TextureCache::getInstance().removeTextureForKey(path);
        engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(path);
        engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
        // The large preview gets the file's path and an empty rectangle instead of a crop, and
        // needs neither the frame nor the cat id.
        if (m_large) {
            PhotoLargeLayer::registerReader();
            if (auto* preview = loader.createNode<PhotoLargeLayer>("house/PhotoLargeLayer.csb")) {
                preview->setCallback([this] { onPhotoTaked(); });
                preview->setPath(path);
                preview->setTexture(texture, engine::Rect());
                addChild(preview, tama::TamaLayer::kPopupZOrder);
            }
        } else if (m_frame) {
            PhotoLayer::registerReader();
            if (auto* preview = loader.createNode<PhotoLayer>("house/PhotoLayer.csb")) {
                preview->setCallback([this] { onPhotoTaked(); });
                addChild(preview, tama::TamaLayer::kPopupZOrder);
                // The screen image has one pixel per design point; its rows run from the top.
                // A screen that shows fewer design rows than the design has (a 960-pixel phone
                // screen cut to its height, no border) starts that many rows lower. The frame
                // size alone does not say so: a desktop window of any height shows them all.
                engine::Director& director = engine::Director::getInstance();
                engine::Rect crop = m_frame->getBoundingBox();
                // Turns the box from rows counted upwards to rows counted downwards, from the
                // box's top edge. With a height of 1136, a box at y 500 that is 200 high starts at
                // row 1136 - 500 - 200 = 436.
                crop.origin.y = director.getWinSize().height - crop.origin.y - crop.size.height;
                const float shownRows = director.getVisibleSize().height;
                // With 960 rows shown, 1136 - 960 = 176 rows are taken off, so a crop at row 436
                // moves to 260. With more than 960 rows the crop stays as it is.
                if (shownRows <= kShortFrameHeight)
                    crop.origin.y -= kDesignHeight - shownRows;
                preview->setCatId(m_photoCatId);
                preview->setTexture(texture, crop);
            }
        }
    }
    // Reset on success and failure alike, so the cancel button returns and another cat can be
    // focused.
    m_photoCatId = 0;
    removeFrame();
    setCameraCancelButtonVisible(true);
    m_busy = false;
}

// The layer's own reference is dropped as well as the parent's, so getFrame gives nullptr and the
// next focus creates a new frame.
void CameraLayer::removeFrame()
{
    if (m_frame) {
        m_frame->removeFromParent();
        m_frame.reset();
    }
}

void CameraLayer::cancelTakingPhoto(engine::Ref* /*sender*/)
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    // Works in two steps: with a cat focused, the first press drops the focus and hides the frame,
    // while the button stays. The next press finds no cat, removes the frame and hides the button.
    if (m_photoCatId > 0) {
        m_photoCatId = 0;
        if (m_frame)
            m_frame->setVisible(false);
        return;
    }
    removeFrame();
    setCameraCancelButtonVisible(false);
    m_busy = false;
}

bool CameraLayer::drawToFile(engine::Node* node, int width, int height, const std::string& fileName,
                             std::function<void(const std::string& path)> saved)
{
    if (!node || width <= 0 || height <= 0)
        return false;
    engine::Director& director = engine::Director::getInstance();
    if (director.getRenderer()) {
        // The screen's own renderer, one pixel per point whatever the window's size.
        engine::RenderTexture* canvas = engine::RenderTexture::create(width, height);
        if (!canvas || !canvas->render(node))
            return false;
        // The function is copied into the callback, because the file may be finished after this
        // method has returned.
        return canvas->saveToFile(fileName, [saved](engine::RenderTexture*, const std::string& path) { saved(path); });
    }
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createHeadless(width, height);
    const engine::Image image = renderer ? engine::captureNode(*renderer, node) : engine::Image();
    const std::string path = engine::outputPathFor(fileName);
    if (image.isEmpty() || !image.savePng(path))
        return false;
    // Posted rather than called directly, so that here too the caller gets its true result before
    // the path arrives.
    director.runOnMainThread([saved, path] { saved(path); });
    return true;
}

// An empty path stays empty, which waitingPhoto reads as no file yet. The error code keeps a
// failed conversion from throwing; the path is then stored as given.
void CameraLayer::setPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, error);
    m_path = error ? path : absolute.string();
}

// Both previews call this through their callback. It does nothing here and is the place for a
// subclass to react.
void CameraLayer::onPhotoTaked() {}

void CameraLayer::showAlert(const std::string& text, AlertCallback callback)
{
    // A second alert over the first keeps the screen from darkening twice.
    const bool existed = getChildByName(tama::TamaLayer::kAlertName) != nullptr;
    AlertLayer* alert = AlertLayer::show(this, text, tama::TamaLayer::kPopupZOrder, existed);
    if (!alert)
        return;
    // This name is how the next call finds the alert. When no alert could be made, the method has
    // already returned and the callback is dropped without being run.
    alert->setName(tama::TamaLayer::kAlertName);
    if (callback)
        alert->setCloseCallback(std::move(callback));
}
