/*
 * Plays an Animation on a Sprite by turning the progress of an interval action into a frame index.
 * The duration covers all loops, so update gets one fraction for all passes together. Starting
 * remembers the sprite and its frame, update swaps frames, and stopping can put the first one
 * back.
 */
#include "engine/actions/Animate.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    if (!animation) {
        log("Animate: no animation");
        return nullptr;
    }
    return createObject<Animate>(animation);
}

bool Animate::init(Animation* animation)
{
    m_animation = animation;
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate* Animate::clone() const
{
    return create(m_animation.get());
}

Animate* Animate::reverse() const
{
    Animation* reversed = Animation::create();
    reversed->setDelayPerUnit(m_animation->getDelayPerUnit());
    reversed->setLoops(m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    const auto& frames = m_animation->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        reversed->addSpriteFrame(it->spriteFrame.get(), it->delayUnits);
    return create(reversed);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    if (!m_sprite && target)
        log("Animate: target \"%s\" is not a sprite; nothing will change", target->getName().c_str());
    m_originalFrame = m_sprite ? m_sprite->getSpriteFrame() : nullptr;
    // Matches no index, so the first update sets a frame in any case.
    m_currentFrame = -1;
}

void Animate::update(float t)
{
    const auto& frames = m_animation->getFrames();
    if (!m_sprite || frames.empty())
        return;
    // At t = 1 the fraction of the pass would be 0 and show the first frame again, so the end
    // picks the last frame directly.
    std::size_t index = frames.size() - 1;
    if (t < 1.0f) {
        // Where we are inside the current pass, in delay units.
        double pass = static_cast<double>(t) * m_animation->getLoops();
        // With 2 loops and delays of 1, 2 and 1 units, t = 0.75 gives pass 1.5, so 0.5 * 4 = 2
        // units, which falls in the second frame (1 to 3).
        double units = (pass - std::floor(pass)) * m_animation->getTotalDelayUnits();
        double start = 0.0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            double end = start + frames[i].delayUnits;
            // The slack lets a time that rounding left just short of a boundary count as the next
            // frame.
            if (units + 1e-5 < end) {
                index = i;
                break;
            }
            start = end;
        }
    }
    if (static_cast<int>(index) != m_currentFrame) {
        m_currentFrame = static_cast<int>(index);
        m_sprite->setSpriteFrame(frames[index].spriteFrame.get());
    }
}

void Animate::stop()
{
    if (m_sprite && m_originalFrame && m_animation->getRestoreOriginalFrame())
        m_sprite->setSpriteFrame(m_originalFrame.get());
    m_sprite = nullptr;
    m_originalFrame = nullptr;
    ActionInterval::stop();
}

} // namespace engine
