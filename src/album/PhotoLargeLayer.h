#pragma once

#include "app/TamaLayer.h"

#include <engine/layout/CallbackHandler.h>
#include <engine/math/Rect.h>

#include <functional>
#include <string>

namespace engine {
class Texture2D;
} // namespace engine

// The preview of a full-screen photo (the house's). Made from "house/PhotoLargeLayer.csb" (reader
// "PhotoLargeLayerReader"): the picture goes under "PhotoNode"; "close" closes the preview and
// calls its callback. Main thread only.
class PhotoLargeLayer : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static PhotoLargeLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void setPath(const std::string& path) { m_path = path; }
    const std::string& getPath() const { return m_path; }
    // The picture: `rect` in texels from the top-left corner, the whole texture when empty.
    void setTexture(engine::Texture2D* texture, const engine::Rect& rect);
    void close(engine::Ref* sender);

private:
    std::function<void()> m_callback;
    std::string m_path;
};
