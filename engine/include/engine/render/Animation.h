#pragma once

#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

// A frame animation: sprite frames shown in order, each for its delay units × the delay per
// unit (seconds), the whole played `loops` times. The Animate action plays it on a sprite.
// Main thread only.
class Animation : public Ref {
public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        float delayUnits = 1.0f;
    };

    static Animation* create();
    // Each frame shows for `delayPerUnit` seconds; null frames are left out with a log line.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.0f);
    // A frame of the whole image file (through the texture cache).
    void addSpriteFrameWithFile(const std::string& filename);

    const std::vector<Frame>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds);
    float getTotalDelayUnits() const { return m_totalDelayUnits; }
    // Seconds of one pass.
    float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    // Whether the sprite goes back to the frame it had when the animation stops.
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

private:
    std::vector<Frame> m_frames;
    float m_delayPerUnit = 0.0f;
    float m_totalDelayUnits = 0.0f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
