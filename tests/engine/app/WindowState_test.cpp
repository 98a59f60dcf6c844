/*
 * Saves a window's size and fullscreen flag to a property list in a temporary folder, reads them
 * back, then overwrites that same file with bad texts that loading must refuse.
 */
#include "engine/app/GLView.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(WindowState, RemembersSizeAndFullscreenAndRefusesDamagedOrAbsurdFiles)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("nyamori-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / engine::GLView::kWindowStateFile).string();
    // Refusals may log, so an empty sink swallows the lines until the previous one is put back at
    // the end.
    engine::LogSink previous = engine::setLogSink([](const std::string&) {});

    EXPECT_FALSE(engine::GLView::loadWindowState(path)) << "no file yet";
    ASSERT_TRUE(engine::GLView::saveWindowState(path, {900, 700, true}));
    const auto state = engine::GLView::loadWindowState(path);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->width, 900);
    EXPECT_EQ(state->height, 700);
    EXPECT_TRUE(state->fullscreen);

    // The first two texts have the wrong shape. The next two parse, but hold a width of 10 and a
    // height of 99999999. The last has a fitting 900, typed as a string.
    const char* damaged[] = {
        "not a property list",
        "<plist><array/></plist>",
        "<plist><dict><key>width</key><integer>10</integer><key>height</key><integer>700</integer></dict></plist>",
        "<plist><dict><key>width</key><integer>900</integer><key>height</key><integer>99999999</integer></dict></plist>",
        "<plist><dict><key>width</key><string>900</string><key>height</key><integer>700</integer></dict></plist>",
    };
    for (const char* text : damaged) {
        // The unnamed stream closes at the semicolon, so the text is on disk before the load.
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_FALSE(engine::GLView::loadWindowState(path)) << text;
    }
    engine::setLogSink(previous);
    fs::remove_all(dir);
}

} // namespace
