#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/render/Animation.h"

namespace engine {

class Sprite;

// Plays a frame animation on a sprite: each frame is shown from its start time (the delay units
// of the frames before it × the delay per unit) and the whole runs `loops` times, so the
// duration is the animation's duration × its loops. When the time is up the last frame stays
// (or the original one, with the animation's restore flag). On a node that is not a sprite it
// does nothing (one log line). Main thread only.
class Animate : public ActionInterval {
public:
    // nullptr with a log line when there is no animation.
    static Animate* create(Animation* animation);
    bool init() { return false; }
    bool init(Animation* animation);

    Animation* getAnimation() const { return m_animation.get(); }

    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<Animation> m_animation;
    Sprite* m_sprite = nullptr; // the target while running, kept alive by the action manager
    RefPtr<SpriteFrame> m_originalFrame;
    int m_currentFrame = -1;
};

} // namespace engine
