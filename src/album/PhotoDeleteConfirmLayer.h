#pragma once

#include "album/PhotoLayer.h"

#include <functional>
#include <string>

// Asks before a photo leaves the album (made from "album/PhotoDeleteConfirmLayer.csb", reader
// "PhotoDeleteConfirmLayerReader"): "yes" calls the yes-callback (the album detail deletes the
// photo) and removes the popup; "no" only removes it. Main thread only.
class PhotoDeleteConfirmLayer : public PhotoLayer {
public:
    static PhotoDeleteConfirmLayer* create();
    static void registerReader();

    void onEnter() override;

    // "PhotoSprite" shows the image file at path.
    void showPhoto(const std::string& path);
    using PhotoLayer::showPhoto;
    void yesAction() override;
    void noAction() override;

    void setYesCallback(std::function<void()> callback) { m_yesCallback = std::move(callback); }
    const std::function<void()>& getYesCallback() const { return m_yesCallback; }

private:
    std::function<void()> m_yesCallback;
};
