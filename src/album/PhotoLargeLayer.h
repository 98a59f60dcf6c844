#pragma once

#include "album/PhotoLayer.h"

// The preview of a full-screen photo (the house's; made from "house/PhotoLargeLayer.csb", reader
// "PhotoLargeLayerReader"). The path is the captured screen file: "yes" copies it to the device's
// pictures through the host; "no" and "close" drop it from the texture cache and delete the file
// before closing as the framed preview does. Main thread only.
class PhotoLargeLayer : public PhotoLayer {
public:
    static constexpr float kPhotoScale = 0.3f;
    // The picture area of the popup: a photo taller than the screen (the whole tank) is made
    // smaller still, so that it stays between the question and the buttons.
    static constexpr float kPhotoAreaWidth = 480.0f;
    static constexpr float kPhotoAreaHeight = 400.0f;

    static PhotoLargeLayer* create();
    static void registerReader();

    void onEnter() override;

    // A sprite of the whole texture at "PhotoSprite"'s place, scaled to 0.3, or less when that
    // would leave the picture area.
    void showPhoto(engine::Texture2D* texture, const engine::Rect& rect) override;
    void yesAction() override;
    void noAction() override;
    void close() override;
    void onPhotoSaved(const std::string& path) override;

private:
    void deleteCapturedFile();
};
