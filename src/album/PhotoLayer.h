#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>
#include <engine/math/Rect.h>

#include <functional>
#include <string>

namespace engine {
class Texture2D;
} // namespace engine

// The preview of a framed photo: the part of the screen image inside the frame, offered for the
// album of the cat that was focused. Made from "house/PhotoLayer.csb" (reader
// "PhotoLayerReader"): the picture goes under "PhotoNode"; "close" closes the preview and calls
// its callback. Main thread only.
class PhotoLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static PhotoLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void setCatId(int catId) { m_catId = catId; }
    int getCatId() const { return m_catId; }
    // The picture: `rect` in texels from the top-left corner, the whole texture when empty.
    void setTexture(engine::Texture2D* texture, const engine::Rect& rect);
    void close(engine::Ref* sender);

private:
    std::function<void()> m_callback;
    int m_catId = 0;
};
