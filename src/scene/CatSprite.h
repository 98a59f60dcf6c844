#pragma once

#include <engine/render/Animation.h>
#include <engine/render/Sprite.h>

#include <string>

// A whole cat, alive: a sprite that knows its cat id and plays the idle animation its record
// names ("animation_pattern"). Patterns 0 and 3 loop the main frames; 1, 2 and 4 are small
// state machines that chain frame ranges with random pauses, so cats of one kind never move in
// step. Frames are "<filename>_a<k>.png"; missing frames are left out. Animations go into the
// shared animation cache ("anim<id>", "anim<id>_begin<b>_end<e>", "..._reverse") and are built
// once per run. Main thread only.
class CatSprite : public engine::Sprite {
public:
    static CatSprite* create();
    static CatSprite* createWithSpriteFrameName(const std::string& frameName);

    virtual int getCatId() const { return m_catId; }
    virtual void setCatId(int catId) { m_catId = catId; }

    // Stops the running actions (the state machine keeps its state) and starts the pattern of
    // the cat's record; nothing when the cat id is below 1.
    void startAnimation();

    // Frames 1 … "frame_number" played once; pattern 3 shows each for 2 s plus a fraction drawn
    // once per run, a slow blink.
    engine::Animation* loadAnimation();
    // Frames begin … end, then frame 1 when withFirst.
    engine::Animation* loadAnimation(int begin, int end, bool withFirst);
    // Frames from, from − 1, … to; pattern 2 only (nullptr for the others).
    engine::Animation* loadReverseAnimation(int from, int to);
    // Frames 1, 2, then 5 to 10 rounds of 3, 4, 5, 4, 3, then 3, 2. Built anew each time.
    engine::Animation* loadAnimationSpecial1();

    void loopAnimate();
    void randomTimesLoopAnimate();
    void haveTeaAnimate();
    void bootsAnimate();

    // The step of the pattern state machines; 0 until the first step.
    int getAnimationState() const { return m_animationState; }

    static constexpr float kFrameDelay = 0.1f;

private:
    std::string frameName(int index) const;
    engine::SpriteFrame* findFrame(int index) const;
    int getPattern() const;

    int m_catId = 0;
    int m_animationState = 0;
};
