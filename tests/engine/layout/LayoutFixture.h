#pragma once

#include "../ui/UiFixture.h"

#include "engine/layout/LayoutLoader.h"

#include <string>
#include <vector>

// The widget fixture with the layout loader in strict mode: every problem it reports is
// collected (a test that expects none checks `problems` is empty). Layouts come from
// tests/data/ui/layouts, sprite-frame atlases from tests/data/render.
class LayoutFixture : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        engine::FileUtils::getInstance().setSearchPaths(
            {std::string(NYAMORI_TEST_DATA_DIR) + "/ui", std::string(NYAMORI_TEST_DATA_DIR) + "/render"});
        loader.purge();
        loader.setStrictMode([this](const std::string& problem) { problems.push_back(problem); });
    }

    void TearDown() override
    {
        loader.setStrictMode({});
        loader.purge();
        for (const std::string& name : registered)
            loader.unregisterReader(name);
        UiFixture::TearDown();
    }

    bool registerReader(const std::string& name, engine::LayoutLoader::ReaderFactory factory)
    {
        registered.push_back(name);
        return loader.registerReader(name, factory);
    }

    // Whether one problem holds every piece of text.
    bool hasProblem(std::initializer_list<std::string> pieces) const
    {
        for (const std::string& problem : problems) {
            bool all = true;
            for (const std::string& piece : pieces)
                all = all && problem.find(piece) != std::string::npos;
            if (all)
                return true;
        }
        return false;
    }

    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    std::vector<std::string> problems;
    std::vector<std::string> registered;
};
