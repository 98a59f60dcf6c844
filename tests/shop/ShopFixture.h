#pragma once

#include "AppFixture.h"

#include <engine/core/Variant.h>

#include <string>

// AppFixture with the gold packs declared to the store as the game declares them, and a way to
// replace one master-data table for a test.
class ShopFixture : public AppFixture {
protected:
    void SetUp() override;

    // Loads the shipped tables with `file` ("items.plist", "themes.plist", ...) replaced.
    void replaceTable(const std::string& file, const engine::VariantList& table);

    // An ordinary item record paid in silver (or gold).
    static engine::VariantMap item(int id, int price, bool gold = false, int type = 1, const std::string& detail = "d");
};
