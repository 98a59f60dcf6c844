/*
 * Gives rendering tests a renderer whose output can be read back, freshly reset engine singletons
 * and a way to compare colours. draw() puts a scene on the director, steps it once and returns the
 * output as an image, which pixel() samples and near() compares with a tolerance. The fixture owns
 * the renderer and the director only borrows it, so teardown resets the director before destroying
 * the renderer. Log lines are collected in m_log while a test runs, and the previous sink is put
 * back afterwards.
 */
#pragma once

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A headless renderer attached to a blank director. The design area equals the output
// (kSide × kSide, one pixel per point) unless a test changes it; pixel() reads in design
// coordinates (y up) at the centre of the pixel whose bottom-left corner is (x, y).
class HeadlessRenderFixture : public ::testing::Test {
protected:
    static constexpr int kSide = 200;

    void SetUp() override
    {
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        director.setDesignResolutionSize(kSide, kSide, engine::ResolutionPolicy::ShowAll);
        m_renderer = engine::SdlRenderer::createHeadless(kSide, kSide);
        ASSERT_TRUE(m_renderer);
        director.setRenderer(m_renderer.get());
        m_previousSink = engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });

        std::string pattern = (std::filesystem::temp_directory_path() / "nyamori-render-XXXXXX").string();
        // mkdtemp overwrites the trailing X characters in place and creates the directory, so it
        // needs the string's own buffer; pattern holds the real name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_tempDir = pattern;
        engine::FileUtils::getInstance().setWritablePath(m_tempDir.string());
        engine::FileUtils::getInstance().setSearchPaths({std::string(NYAMORI_TEST_DATA_DIR) + "/render"});
    }

    void TearDown() override
    {
        engine::Director::getInstance().reset();
        m_renderer.reset();
        engine::AnimationCache::getInstance().removeAllAnimations();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::TextureCache::getInstance().clearEncryptionKey();
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::FileUtils::getInstance().setWritablePath("");
        // The sink installed in SetUp captured this, so it has to be replaced before the fixture
        // is destroyed.
        engine::setLogSink(m_previousSink);
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, so
        // leftovers do not fail the test.
        std::filesystem::remove_all(m_tempDir, ec);
    }

    // Runs the scene (replacing any) and draws one frame of it.
    engine::Image draw(engine::Scene* scene)
    {
        engine::Director& director = engine::Director::getInstance();
        if (director.getRunningScene())
            director.replaceScene(scene);
        else
            director.runWithScene(scene);
        // replaceScene only queues its scene; this step swaps it in and draws it. The zero delta
        // leaves timed actions where they are. Tests pass the same scene again after changing it,
        // so the scene may already be the running one.
        director.step(0.0f);
        return m_renderer->readOutput();
    }

    static engine::Color4B pixel(const engine::Image& image, float x, float y)
    {
        // Image rows count down from the top: with 200 rows, y = 0 reads row 199 and y = 199 reads
        // row 0. The casts drop fractions, so y = 86.79 counts as 86.
        return image.getPixel(static_cast<int>(x), image.getHeight() - 1 - static_cast<int>(y));
    }

    // Channels within `tolerance` of each other (texel edges and alpha rounding).
    static ::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance = 3)
    {
        auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
        if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
            close(actual.a, expected.a))
            return ::testing::AssertionSuccess();
        // The casts make the channels print as numbers, whatever integer type they have.
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << ", " << int(actual.a) << "), expected ("
                                             << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b)
                                             << ", " << int(expected.a) << ")";
    }

    static engine::Texture2D* solidTexture(int width, int height, engine::Color4B color)
    {
        engine::Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, color);
        return engine::Texture2D::createWithImage(std::move(image));
    }

    bool logContains(const std::string& text) const
    {
        for (const auto& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<engine::SdlRenderer> m_renderer;
    std::vector<std::string> m_log;
    engine::LogSink m_previousSink;
    std::filesystem::path m_tempDir;
};
