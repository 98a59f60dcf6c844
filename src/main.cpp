#include "app/HeadlessDemo.h"

#include <cstdio>

// For now every start is the headless demo (`--headless` and any other arguments are accepted).
int main(int, char**)
{
    constexpr double kDemoSeconds = 60.0;
    constexpr float kFrameSeconds = 1.0f / 60.0f;
    HeadlessDemo::Result result = HeadlessDemo::run(kDemoSeconds, kFrameSeconds);
    std::printf("nyamori: headless demo stepped %llu frames over %.1f s of game time (%d timer ticks)\n",
                static_cast<unsigned long long>(result.frames), result.gameSeconds, result.timerTicks);
    return 0;
}
