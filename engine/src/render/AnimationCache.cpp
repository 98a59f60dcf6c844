/*
 * Maps names to animations in one shared instance; an unknown name gives null on lookup and is
 * ignored on removal.
 */
#include "engine/render/AnimationCache.h"

#include "engine/core/Log.h"

namespace engine {

AnimationCache& AnimationCache::getInstance()
{
    static AnimationCache instance;
    return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation) {
        log("AnimationCache: addAnimation \"%s\" with no animation", name.c_str());
        return;
    }
    // A name already in use has its animation replaced, so later lookups return the new one.
    m_animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name)
{
    m_animations.erase(name);
}

} // namespace engine
