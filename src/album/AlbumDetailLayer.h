#pragma once

#include "album/AlbumLayer.h"

#include <string>

class AlbumDetailCell;

// One cat's photos (inside "album/AlbumDetailScene.csb", reader "AlbumDetailLayerReader"), six
// to a page. The first tap on a photo selects it and offers delete and share; a second tap makes
// it the cat's best shot, or clears the best shot when it was already. Deleting asks first
// (PhotoDeleteConfirmLayer) and keeps the page inside the album that is left. "close" goes back
// to the album scene. Main thread only.
class AlbumDetailLayer : public AlbumLayer {
public:
    static constexpr const char* kTitleTextName = "TitleText";
    static constexpr const char* kDeleteButtonName = "DeleteButton";
    static constexpr const char* kTwitterButtonName = "TwitterButton";
    static constexpr const char* kDeleteConfirmName = "PhotoDeleteConfirmLayer";

    static AlbumDetailLayer* create();
    static void registerReader();
    bool init() override;
    void onEnter() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void close() override;
    void showFrame(int slot) override;
    // A photo cell was tapped.
    virtual void showPhoto(engine::Node* cell);

    void reloadData();
    // The slot (0-5) of the highlighted cell, -1 when none.
    int getHighLightIndex() const;
    void onDelete();
    void onDeleted();
    void onShare();
    void onTweeted() {}

    AlbumDetailCell* getDetailCell(int slot) const;

private:
    // The highlighted photo's name, "" when none.
    std::string getHighlightedName() const;
    void setActionButtonsVisible(bool visible);
};
