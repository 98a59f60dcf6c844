/*
 * Shows one cat's cover, name and photo count in an album cell. showAlbum() takes the id and name
 * from the record but the photos from UserData, then passes them to setPicture() and setCatName().
 * These look up their layout nodes by name on each call and leave out whatever the layout lacks.
 */
#include "album/AlbumCell.h"

#include "data/Localization.h"
#include "data/UserData.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/render/Sprite.h>
#include <engine/ui/Text.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

engine::Node* makeAlbumCell()
{
    return AlbumCell::create();
}

// The picture's window in "album/photo_frame.png", in points.
constexpr float kPictureWidth = 148.0f;
constexpr float kPictureHeight = 130.0f;

// A missing key reads as 0 here and as an empty string in textOf(), so incomplete records need no
// special handling.
int intOf(const engine::VariantMap& record, const char* key)
{
    const auto found = record.find(key);
    return found == record.end() ? 0 : found->second.asInt();
}

std::string textOf(const engine::VariantMap& record, const char* key)
{
    const auto found = record.find(key);
    return found == record.end() ? std::string() : found->second.asString();
}

} // namespace

AlbumCell* AlbumCell::create()
{
    return engine::createObject<AlbumCell>();
}

void AlbumCell::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("AlbumCellReader", &makeAlbumCell);
}

engine::ui::Widget::ClickCallback AlbumCell::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onClick")
        return [this](engine::Ref*) {
            // m_callback is read at the tap, not when the layout asks for the handler, so it may
            // be set or replaced after loading.
            if (m_callback)
                m_callback(this);
        };
    return {};
}

int AlbumCell::getSlot() const
{
    // atoi() gives 0 for empty or non-numeric text, which AlbumDetailLayer::showPhoto() rejects as
    // no slot.
    return std::atoi(getUserData().c_str());
}

void AlbumCell::showAlbum(const engine::VariantMap& record)
{
    if (record.empty()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const int catId = intOf(record, "id");
    const int count = static_cast<int>(tama::UserData::getInstance()->getPhotos(catId).size());
    if (auto* number = dynamic_cast<engine::ui::Text*>(findChildRecursive(kNumberTextName))) {
        char text[32];
        std::snprintf(text, sizeof(text), "%d/%d", count, tama::UserData::kAlbumCapacity);
        number->setString(text);
    }
    // A cat without photos gets a fixed text instead of its name. One with photos but no cover
    // name keeps its name and gets the placeholder picture.
    if (count > 0) {
        const std::string cover = tama::UserData::getInstance()->getPhotoName(catId);
        setCatName(textOf(record, "name"));
        setPicture(cover.empty() ? kNoPicture : cover);
    } else {
        setCatName(Localization::getText(7));
        setPicture(kNoPicture);
    }
}

void AlbumCell::setPicture(const std::string& file)
{
    // Stored before the sprite is looked up, so getPictureFile() answers even if the layout has
    // none.
    m_pictureFile = file;
    engine::Node* frame = findChildRecursive(kFrameName);
    auto* picture = frame ? dynamic_cast<engine::Sprite*>(frame->getChildByName(kPictureName)) : nullptr;
    if (!picture)
        return;
    picture->setTexture(file);
    const engine::Size size = picture->getContentSize();
    // The smaller ratio keeps the whole picture inside the window: 296 x 130 gives min(0.5, 1) =
    // 0.5, so it is shown at 148 x 65. Smaller pictures are enlarged. The size test prevents a
    // division by zero.
    if (size.width > 0.0f && size.height > 0.0f)
        picture->setScale(std::min(kPictureWidth / size.width, kPictureHeight / size.height));
}

void AlbumCell::setCatName(const std::string& name)
{
    engine::Node* frame = findChildRecursive(kFrameName);
    engine::Node* node = frame ? frame->getChildByName(kNameTextName) : nullptr;
    // The text inside the frame is preferred; a layout that has it elsewhere in the cell works
    // too.
    if (auto* text = dynamic_cast<engine::ui::Text*>(node ? node : findChildRecursive(kNameTextName)))
        text->setString(name);
}
