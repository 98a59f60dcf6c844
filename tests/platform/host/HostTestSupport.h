#pragma once

#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "host/HostBridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A blank director and bridge around every test, a fixed device clock, and a scratch directory
// that is removed afterwards. Natives the test registers write "name(args)" to `received`.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::Clock::getInstance().setSteppedTime(kStartTime);
        platform::HostBridge::getInstance().setHost(nullptr);
        platform::HostBridge::getInstance().unregisterNativeMethods();
        char pattern[] = "/tmp/nyamori-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override
    {
        platform::HostBridge::getInstance().setHost(nullptr);
        platform::HostBridge::getInstance().unregisterNativeMethods();
        engine::Director::getInstance().reset();
        engine::Clock::getInstance().useRealTime();
        std::error_code error;
        std::filesystem::remove_all(scratch, error);
    }

    // Registers a native that logs its calls as "name" or "name(3)".
    void listenFor(const char* name, const char* signature)
    {
        platform::HostBridge::getInstance().registerNativeMethod(name, signature, [this, name](const platform::HostArgs& args) {
            std::string entry = name;
            if (!args.empty())
                entry += "(" + std::to_string(std::get<int>(args[0])) + ")";
            received.push_back(entry);
        });
    }

    void step(int frames = 1, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance().step(dt);
    }

    static constexpr double kStartTime = 1'800'000'000.0; // 2027-01-15T08:00:00Z

    std::string scratch;
    std::vector<std::string> received;
};
