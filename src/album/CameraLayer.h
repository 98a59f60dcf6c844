#pragma once

#include "app/DateLayer.h"

#include <engine/core/Ref.h>
#include <engine/events/EventListenerTouchOneByOne.h>
#include <engine/math/Vec2.h>
#include <engine/render/Sprite.h>

#include <functional>
#include <string>

namespace engine {
class Event;
class Touch;
} // namespace engine

// The photo mode shared by the main, house and gacha scenes: a cancel button, a frame that the
// player puts on a cat (tap a field's cat to focus, drag the frame to aim, tap it to shoot), the
// capture of the visible screen into "screen.png" and the preview that offers the framed part
// for the cat's album (at most 30 photos). It also gives every such scene one way to show the
// common alert. The layer swallows every touch that reaches it and hands it to the virtual
// touch handlers, which subclasses override to route touches by their own modes. Main thread
// only.
class CameraLayer : public tama::DateLayer {
public:
    using AlertCallback = std::function<void()>;

    static CameraLayer* create();
    bool init() override;
    void onExit() override;

    // Touch handlers: here began, moved and ended go to the camera handlers (ended only while a
    // cat is focused and the frame exists); the touch is always claimed.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // Photo mode: the cancel button.
    virtual void readyToTakePhoto();
    // Points are world positions.
    virtual void onCameraTouchBegan(const engine::Vec2& point);
    virtual void onCameraTouchMoved(const engine::Vec2& point);
    virtual void onCameraTouchEnded(const engine::Vec2& point);
    // Puts the frame on the cat at `position`, unless the cat's album is full (an alert then);
    // nothing while a capture is in progress.
    virtual void onCameraFocus(int catId, const engine::Vec2& position);
    virtual void setCameraCancelButtonVisible(bool visible);
    virtual void takePhoto();
    // Checks every 0.05 s, ten times at most, that the screen image has been written.
    virtual void waitingPhoto();
    virtual void afterCaptured(bool succeeded, const std::string& path);
    // Un-focuses the frame, or leaves photo mode when nothing is focused.
    virtual void cancelTakingPhoto(engine::Ref* sender);
    // The photo preview has closed.
    virtual void onPhotoTaked();
    // The common alert at z-order 6 as "AlertPop"; the callback (may be empty) runs on closing.
    virtual void showAlert(const std::string& text, AlertCallback callback);

    int getPhotoCatId() const { return m_photoCatId; }
    bool isBusy() const { return m_busy; }
    bool isLarge() const { return m_large; }
    void setLarge(bool large) { m_large = large; }
    bool isFrameHit() const { return m_frameHit; }
    bool isMoved() const { return m_moved; }
    // The frame while a cat is focused (or hidden during a capture), else nullptr.
    engine::Sprite* getFrame() const { return m_frame.get(); }
    bool isFrameShown() const;
    const std::string& getCapturePath() const { return m_path; }
    int getRetryCount() const { return m_retryCount; }

    static constexpr const char* kCancelMenuName = "TakePhotoMenu";
    // The frame over the chosen cat; a tap inside it takes the photo.
    static constexpr const char* kFrameName = "PhotoFrame";
    static constexpr const char* kScreenFileName = "screen.png";
    static constexpr float kTapDistance = 10.0f;
    static constexpr float kPollSeconds = 0.05f;
    static constexpr int kPollLimit = 10;
    static constexpr int kFrameZOrder = 5;

protected:
    // Draws `node` as the screen shows it into a PNG of width × height pixels, `fileName` in
    // the writable folder: on the screen's renderer when there is one, else (a headless run) on
    // a renderer of its own. `saved` gets the file's full path on a later main-thread step.
    // False, and `saved` never called, when nothing could be drawn or written.
    static bool drawToFile(engine::Node* node, int width, int height, const std::string& fileName,
                           std::function<void(const std::string& path)> saved);
    // Kept absolute, so that the checks find the file whatever the search paths are.
    void setPath(const std::string& path);
    void setBusy(bool busy) { m_busy = busy; }

private:
    void removeFrame();

    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touchListener;
    engine::RefPtr<engine::Sprite> m_frame;
    int m_photoCatId = 0;
    bool m_moved = false;
    bool m_busy = false;
    bool m_frameHit = false;
    bool m_large = false;
    int m_retryCount = 0;
    std::string m_path;
    engine::Vec2 m_touchStart;
};
