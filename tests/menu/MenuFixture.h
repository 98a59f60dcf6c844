#pragma once

#include "AlbumFixture.h"

#include "menu/MenuBaseLayer.h"

#include <string>
#include <vector>

// AlbumFixture with the menu's and the settings' readers registered, the sound on and a way to
// see which effects played.
class MenuFixture : public AlbumFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The five atlases the intro loads (with the atlas key), for screens that show their frames;
    // dropped again in TearDown.
    void loadAtlases();

    // The effect files played since the last call (or since SetUp), in order.
    std::vector<std::string> takeEffects();
    // Whether the background music is playing (the recording backend keeps its state).
    static bool isMusicPlaying();
    // The file of the last music started since the effects were last taken; "" when none.
    static std::string lastMusicStarted();
    // Brings the catches over every cat to `total`, spread over the first two cats.
    void giveCatches(int total);
};

// A menu owner that writes down the action codes it is given instead of acting on them.
class RecordingMenuOwner : public MenuBaseLayer {
public:
    static RecordingMenuOwner* create();
    void onMenuClicked(int item) override { codes.push_back(item); }
    std::vector<int> codes;
};
