#pragma once

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <functional>
#include <string>

class AlbumCell;

// The album (inside "album/AlbumScene.csb", reader "AlbumLayerReader"): every cat of the master
// data six to a page, each cell with its cover and photo count. Opens at the page of the last
// selected cat; arrows and horizontal swipes turn the pages round; a cat with photos opens its
// detail scene; "close" goes back to the house or the main scene. Main thread only.
class AlbumLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kBackgroundName = "PopBGSprite";
    static constexpr const char* kPageNumberName = "PageNumberText";
    static constexpr const char* kNextButtonName = "NextButton";
    static constexpr const char* kPreviousButtonName = "PreviousButton";
    static constexpr const char* kCloseButtonName = "CloseButton";
    static constexpr const char* kBannerName = "BannerSprite";

    static AlbumLayer* create();
    static void registerReader();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual void previous();
    virtual void next();
    // A cell was tapped.
    virtual void showAlbum(engine::Node* cell);
    virtual void close();
    virtual void showPage(int page);
    virtual void showFrame(int slot);
    virtual void updateArrowButtons();

    int getPage() const { return m_page; }
    const engine::VariantList& getItems() const { return m_items; }
    // Cell "Node<slot + 1>" (slot 0-5), nullptr when the layout lacks it.
    AlbumCell* getCell(int slot) const;

protected:
    // Entry shared with the detail: cell callbacks, gesture layer, banner and close button.
    void prepareCells(const std::function<void(engine::Node*)>& onCell);
    // Whether the gesture layer just saw a swipe (the tap that ends it is ignored).
    bool consumeSwipe();
    void setPageNumber();

    engine::VariantList m_items;
    int m_page = 0;
};
