#pragma once

#include "app/TouchLayer.h"

// The modal overlay shown while the game waits for the store or a server: it swallows every
// touch, dims the screen and turns the loading animation. Callers add it as a child named
// "loading" and remove it by that name; one that is never removed clears itself after 270 s
// (the 0.9 s animation played 300 times). Main thread only.
class LoadingLayer : public tama::TouchLayer {
public:
    static constexpr const char* kName = "loading";
    static constexpr const char* kAnimationName = "LOADING";
    static constexpr const char* kFirstFrame = "loading_accounting1.png";
    static constexpr unsigned kAnimationRepeats = 300;
    static constexpr float kSelfRemovalSeconds = 270.0f;
    static constexpr unsigned char kBackdropOpacity = 128;

    static LoadingLayer* create();
    bool init() override;
    void onEnter() override;
};
