#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>
#include <engine/math/Rect.h>
#include <engine/net/CallbackGuard.h>

#include <functional>
#include <string>

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

// The preview of a framed photo (made from "house/PhotoLayer.csb", reader "PhotoLayerReader"):
// the part of the screen image inside the camera's frame, offered for the album of the cat that
// was focused. Asking (yes / no) -> saving -> saved (share / close). "yes" writes the crop as
// "<seconds>.png" into the writable directory and appends it to the cat's album; "no" removes the
// popup without calling the close callback; "close" (only offered once saved) calls it. The
// subclasses PhotoLargeLayer and PhotoDeleteConfirmLayer reuse the popup. Main thread only.
class PhotoLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kPhotoSpriteName = "PhotoSprite";
    static constexpr const char* kTextLabelName = "TextLabel";
    static constexpr const char* kYesButtonName = "YesButton";
    static constexpr const char* kNoButtonName = "NoButton";
    static constexpr const char* kTwitterButtonName = "TwitterButton";
    static constexpr const char* kCloseButtonName = "CloseButton";

    static PhotoLayer* create();
    static void registerReader();

    void onEnter() override;
    void onExit() override;

    engine::ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) override;
    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual int getCatId() const { return m_catId; }
    virtual void setCatId(int catId) { m_catId = catId; }
    // "PhotoSprite" shows `rect` of the texture (texels from the top-left corner; the whole
    // texture when the rectangle is empty).
    virtual void showPhoto(engine::Texture2D* texture, const engine::Rect& rect);
    // The camera's name for showPhoto.
    void setTexture(engine::Texture2D* texture, const engine::Rect& rect) { showPhoto(texture, rect); }
    virtual void yesAction();
    virtual void noAction();
    virtual void close();
    // The save finished with the file at `path` ("" when writing failed).
    virtual void onPhotoSaved(const std::string& path);
    void tweet();
    void onTweeted();

    void setCallback(std::function<void()> callback) { m_closeCallback = std::move(callback); }
    const std::function<void()>& getCallback() const { return m_closeCallback; }
    bool isSaving() const { return m_saving; }
    // Whether the popup offers share and close (the saved state).
    bool isSaved() const { return m_saved; }
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

protected:
    // Shows yes/no (asking) or share/close (saved).
    void showSavedButtons(bool saved);
    void setMessage(const std::string& text);
    engine::Sprite* getPhotoSprite() const;
    // Plays "return.mp3" and removes the popup; with `callClose` the close callback first.
    void dismiss(bool callClose);

    bool m_saving = false;
    bool m_saved = false;

private:
    std::function<void()> m_closeCallback;
    int m_catId = 0;
    std::string m_path;
    // Revoked when the popup leaves the stage: late saves and tweets then reach nothing.
    engine::CallbackGuard m_guard;
};
