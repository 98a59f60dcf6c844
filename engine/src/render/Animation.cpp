/*
 * Builds an animation as a list of frames, each lasting a number of delay units, and keeps the sum
 * of those units as frames are added. The length of one unit in seconds is set separately, so
 * changing it needs no pass over the frames.
 */
#include "engine/render/Animation.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

#include <cmath>

namespace engine {

Animation* Animation::create()
{
    return createObject<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops)
{
    Animation* animation = create();
    if (!animation)
        return nullptr;
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    // Null frames are skipped, so the animation can end up shorter than the list.
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits)
{
    if (!frame) {
        log("Animation: a missing sprite frame was left out");
        return;
    }
    // NaN, infinite or negative units count as 1, while 0 is kept: adding 2, 0 and -3 gives a
    // total of 3.
    if (!std::isfinite(delayUnits) || delayUnits < 0.0f)
        delayUnits = 1.0f;
    m_frames.push_back(Frame{frame, delayUnits});
    m_totalDelayUnits += delayUnits;
}

void Animation::addSpriteFrameWithFile(const std::string& filename)
{
    Texture2D* texture = TextureCache::getInstance().addImage(filename);
    if (!texture)
        return;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::zero(), texture->getContentSize())));
}

void Animation::setDelayPerUnit(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        log("Animation: bad delay per frame %g; using 0", static_cast<double>(seconds));
        seconds = 0.0f;
    }
    m_delayPerUnit = seconds;
}

} // namespace engine
