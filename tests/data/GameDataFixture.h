#pragma once

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/core/Variant.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A fresh save for every test: a temporary writable directory holding new key-value and store
// databases, the store's assets declared for every shipped item, the shipped master data loaded
// and the in-memory state of UserData back to a fresh process. The first-run grant is not given
// unless a test calls UserData::init().
class GameDataFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shipped master data directory (assets/data-ja of the source tree).
    static std::string shippedDataDirectory();
    // Writes the tables as property lists into a directory of the temporary folder and loads
    // them instead of the shipped ones. Tables not given are written empty.
    void loadTables(const engine::VariantList& cats, const engine::VariantList& spots = {},
                    const engine::VariantList& items = {}, const engine::VariantList& friends = {},
                    const engine::VariantList& themes = {});
    // Runs the main-thread tasks queued so far (one director step).
    void stepFrame();

    std::string m_directory; // ends with '/'
    tama::GameData* m_gameData = nullptr;
    tama::UserData* m_userData = nullptr;
};

// The store declarations the game will make: the two currencies and a good per item id 1 to 20.
void declareTestStoreAssets();
