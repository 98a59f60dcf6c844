#pragma once

#include <engine/core/Variant.h>
#include <engine/scene/Layer.h>

#include <functional>

class ItemCell;

// One row of four items ("shop/ShopCellLayer.csb", "Node1" to "Node4"), for a page and a row
// (0 upper, 1 lower). A tap on an item highlights it alone in the row and reports (row, index
// into the shop's list). Main thread only.
class ShopCell : public engine::Layer {
public:
    static constexpr const char* kReaderName = "ShopCellReader";
    static constexpr const char* kLayoutName = "shop/ShopCellLayer.csb";
    static constexpr int kNodeCount = 4;

    static ShopCell* create();

    void onEnter() override;

    int getPageIndex() const { return m_pageIndex; }
    void setPageIndex(int page) { m_pageIndex = page; }
    int getRowIndex() const { return m_rowIndex; }
    void setRowIndex(int row) { m_rowIndex = row; }
    std::function<void(int row, int index)> getItemSelectedCallback() const { return m_itemSelected; }
    void setItemSelectedCallback(std::function<void(int row, int index)> callback) { m_itemSelected = std::move(callback); }

    // Node k (1 to 4) shows the k-th record; nodes without one are hidden.
    void showItems(const engine::VariantList& items);
    void showItem(int number, const engine::VariantMap& item);
    // Highlights node k exactly when k - 1 == index (a negative index clears every node).
    void setItemsUnselected(int index);
    // The first highlighted node (1 to 4), 0 for none.
    int getCurNodeId() const;
    void setPurchased(int number);
    void onItemSelected(engine::Node* node);

    ItemCell* getItemCell(int number) const;

private:
    void bindItems();

    int m_pageIndex = 0;
    int m_rowIndex = 0;
    std::function<void(int row, int index)> m_itemSelected;
};
