#pragma once

#include "data/GameData.h"
#include "data/UserData.h"

#include <engine/scene/Director.h>
#include <engine/scene/Scene.h>

#include <gtest/gtest.h>

#include <string>

// A fresh save in a temporary writable directory (key-value and store databases, the store's
// assets declared, the shipped master data loaded, UserData's run state reset), the device clock
// fixed at kStartTime, a blank director running an empty scene, and the local time zone set to
// Tokyo (JST-9). Everything is put back afterwards.
class AppFixture : public ::testing::Test {
protected:
    // 2026-12-23T10:00:00Z.
    static constexpr double kStartTime = 1798020000.0;

    void SetUp() override;
    void TearDown() override;

    // Steps the director in frames of 1/60 s until `seconds` have passed.
    void stepSeconds(double seconds);
    // Sets TZ (tzset included) until TearDown.
    void setTimeZone(const char* zone);

    std::string m_directory; // ends with '/'
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = nullptr; // kept by the director
    tama::GameData* gameData = nullptr;
    tama::UserData* userData = nullptr;

private:
    std::string m_previousTimeZone;
    bool m_hadTimeZone = false;
};
