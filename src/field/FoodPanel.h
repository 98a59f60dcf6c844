#pragma once

#include "field/CatPanel.h"

// One slot of the food popup: a food's picture ("ThumbnailSprite", "items/<filename>.png"), its
// name and how many are left ("NameText", "name\n×count") and the mark of the chosen slot. Made
// by the layout loader from "main/top_menu/FoodPanel.csb" (reader "FoodPanelReader"). Main
// thread only.
class FoodPanel : public CatPanel {
public:
    static constexpr const char* kReaderName = "FoodPanelReader";

    static FoodPanel* create();
    static void registerReader();

    // Fills the panel from a popup entry ("id" of an item, "number" owned): hidden for an empty
    // entry or an item without a record.
    void showInfo(const engine::VariantMap& entry, bool selected) override;
};
