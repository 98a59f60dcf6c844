#pragma once

#include "data/SceneID.h"

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

class HeaderLayer;
class ShopCell;

namespace engine {
class Label;
} // namespace engine

// The item shop screen: every item of the master table, eight to a page in two rows, paged with
// a sliding animation by the arrows or by swiping; the first tap on an item selects it and shows
// its detail, a second tap on the same item opens the buying popup (not for furniture already
// owned). The header shows the balances; its gold button leads to the gold purchases. "close"
// returns to the house or the main scene. Main thread only.
class ShopLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "ShopLayerReader";
    static constexpr const char* kCurrentName = "CurrentNode";
    static constexpr const char* kHeaderName = "Header";
    static constexpr const char* kConfirmName = "ShopConfirm";
    static constexpr float kDetailLineHeight = 52.0f;
    static constexpr float kPageSpeed = 2000.0f;
    static constexpr float kRefreshDelaySeconds = 0.1f;

    static ShopLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;
    engine::ui::Widget::TouchCallback onLocateTouchCallback(const std::string& callbackName) override;

    void showPage(int page, bool animated, bool forward);
    void previous(engine::Ref* sender);
    void next(engine::Ref* sender);
    void close(engine::Ref* sender);
    void chargeGold();
    void onItemSelected(int row, int index);
    void showItemDetail(const engine::VariantMap& item);
    void updateSelectedItem();
    void resetSelection();
    void updatePageNumber();
    engine::Node* createCellNode();
    void onItemBought(int id);
    void updateVideoAdButton();
    void onVideoAdClick(engine::Ref* sender);

    int getPage() const { return m_page; }
    int getPageCount() const;
    int getSelectedIndex() const { return m_selectedIndex; }
    int getSelectedRow() const { return m_selectedRow; }
    bool isPageAnimating() const { return m_animating; }
    const engine::VariantList& getItems() const { return m_items; }
    ShopCell* getCell(int row) const;
    HeaderLayer* getHeader() const;

private:
    engine::VariantList pageItems(int page, int row) const;

    // The scene the shop was opened from, kept while the gold purchase screen (opened from here,
    // which records the shop as the last scene so that it comes back) is in between.
    static tama::SceneID s_opener;

    engine::VariantList m_items;
    int m_page = 0;
    int m_selectedRow = 0;
    int m_selectedIndex = -1;
    bool m_animating = false;
    // Made on entry in the place of the layout's "DetailTextLabel"; kept by "DetailNode".
    engine::Label* m_detailLabel = nullptr;
};
