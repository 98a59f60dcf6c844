#pragma once

#include <engine/core/Variant.h>
#include <engine/scene/Layer.h>

#include <functional>

class ThemeCell;

// One page of the theme list ("theme/ThemeContentLayer.csb"): four banner cells, "Cell1" to
// "Cell4", whose custom property is their number. A tapped banner reports its cell index (0 to
// 3). Main thread only.
class ThemeContentLayer : public engine::Layer {
public:
    static constexpr const char* kReaderName = "ThemeContentLayerReader";
    static constexpr const char* kLayoutName = "theme/ThemeContentLayer.csb";
    static constexpr int kCellCount = 4;

    static ThemeContentLayer* create();

    std::function<void(int index)> getCellClickCallback() const { return m_cellClick; }
    void setCellClickCallback(std::function<void(int index)> callback);

    // Slot index (0 to 3) shows the record (an empty one hides the slot).
    void showFrame(const engine::VariantMap& theme, int index, int currentThemeId);
    void onCellClick(engine::Node* cell);
    ThemeCell* getCell(int index) const;

private:
    std::function<void(int index)> m_cellClick;
};
