#pragma once

#include "engine/render/Animation.h"

#include <map>
#include <string>

namespace engine {

// Frame animations by name, registered once (at start-up) and played anywhere. The cache keeps
// them until removed. Main thread only.
class AnimationCache {
public:
    static AnimationCache& getInstance();

    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Replaces an animation of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    // nullptr when there is none (no log line: callers probe).
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations() { m_animations.clear(); }
    std::size_t getAnimationCount() const { return m_animations.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> m_animations;
};

} // namespace engine
