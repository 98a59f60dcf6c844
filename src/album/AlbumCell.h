#pragma once

#include "app/TamaLayer.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>

#include <functional>
#include <string>

namespace engine {
class Sprite;
} // namespace engine

// One cat of the album (made from "album/AlbumCell.csb", reader "AlbumCellReader"): the cover
// picture, the cat's name and its photo count out of 30. The layout gives each cell its slot
// number 1-6 as custom property; a tap ("onClick") hands the cell to the click callback. Main
// thread only.
class AlbumCell : public tama::TamaLayer, public engine::CallbackHandler {
public:
    static constexpr const char* kNoPicture = "cats/no_picture.png";
    static constexpr const char* kFrameName = "PhotoFrameSprite";
    static constexpr const char* kPictureName = "PictureSprite";
    static constexpr const char* kNameTextName = "NameText";
    static constexpr const char* kNumberTextName = "NumberText";

    using Callback = std::function<void(engine::Node*)>;

    static AlbumCell* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    Callback getCallback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // The cat record's cover; the null map hides the cell.
    virtual void showAlbum(const engine::VariantMap& record);
    // The slot number 1-6 from the layout (0 when it has none).
    int getSlot() const;

    // What the cell shows now (for the screens' tests and the runner).
    const std::string& getPictureFile() const { return m_pictureFile; }

protected:
    // Puts the image file into "PictureSprite", scaled to fit the frame.
    void setPicture(const std::string& file);
    void setCatName(const std::string& name);

private:
    Callback m_callback;
    std::string m_pictureFile;
};
