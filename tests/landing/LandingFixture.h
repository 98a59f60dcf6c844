#pragma once

#include "FieldFixture.h"

#include "data/LandingEntry.h"

#include <engine/core/Variant.h>

#include <string>
#include <vector>

// FieldFixture plus the game's layouts from the source tree (in strict mode: any layout problem
// fails the test), stand-in pictures of known sizes under every name the landing screens ask
// for, and the recording audio backend, so tests can see which effects played.
class LandingFixture : public FieldFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A blank picture of that size as a PNG file under the name, found through the search paths.
    void addPicture(const std::string& name, float width, float height);

    // Effects played since SetUp, in order.
    static std::vector<std::string> playedEffects();

    static tama::LandingEntry landingEntry(int fieldTag, int seedId, int catId, int friendId = 0);

    static constexpr float kCardWidth = 520.0f;
    static constexpr float kCardHeight = 640.0f;
    static constexpr float kFriendCardWidth = 560.0f;
    static constexpr float kFriendCardHeight = 660.0f;
    static constexpr float kStarWidth = 40.0f;
    static constexpr float kGaugeWidth = 300.0f;

private:
    std::vector<std::string> m_searchPaths;
};
