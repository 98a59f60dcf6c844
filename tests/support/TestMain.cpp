#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Every suite runs headless: no display, no sound card. Set here rather than through CTest,
    // which keeps only the first variable of a discovered test's environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
