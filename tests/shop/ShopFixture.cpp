/*
 * Prepares the store and the master data for the shop tests. Set-up declares the four gold packs
 * on top of the app fixture, and a test may then swap one table, which is written as a plist into
 * a private folder and loaded together with copies of the shipped ones.
 */
#include "ShopFixture.h"

#include <store/StoreInventory.h>

#include <engine/io/FileUtils.h>
#include <engine/io/Plist.h>

#include <filesystem>

void ShopFixture::SetUp()
{
    AppFixture::SetUp();
    // Starts from the assets already declared, so everything but the currency packs stays as it
    // was.
    store::StoreAssets assets = store::StoreInventory::getInstance().getAssets();
    assets.currencyPacks = {
        {"50金の魚", "50金の魚", "gold_fish_50", "net.sorabe.nyamori.product1", 50, "currency_gold", 0.99},
        {"120金の魚", "120金の魚", "gold_fish_120", "net.sorabe.nyamori.product2", 120, "currency_gold", 1.99},
        {"200金の魚", "200金の魚", "gold_fish_200", "net.sorabe.nyamori.product3", 200, "currency_gold", 4.99},
        {"300金の魚", "300金の魚", "gold_fish_300", "net.sorabe.nyamori.product4", 300, "currency_gold", 8.99},
    };
    ASSERT_TRUE(store::StoreInventory::getInstance().initialize(assets));
}

void ShopFixture::replaceTable(const std::string& file, const engine::VariantList& table)
{
    const std::filesystem::path directory = m_directory + "tables";
    std::filesystem::create_directories(directory);
    // All shipped tables are copied before the new one is written; the other way round the copy
    // would overwrite it. Since each call copies afresh, a table replaced by an earlier call is
    // back to its shipped content.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NYAMORI_SOURCE_DIR) + "/assets/data-ja"))
        std::filesystem::copy_file(entry.path(), directory / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    // A failed assertion leaves just this helper, so the tables are then not loaded but the
    // calling test goes on.
    ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(engine::toXmlPlist(engine::Variant(table)),
                                                                    (directory / file).string()));
    gameData->loadTables(directory.string());
}

engine::VariantMap ShopFixture::item(int id, int price, bool gold, int type, const std::string& detail)
{
    return {{"id", id},       {"name", "item" + std::to_string(id)},
            {"detail", detail}, {"price", price},
            {"need_purchase", gold}, {"filename", "item01"},
            {"type", type}};
}
