#pragma once

#include <vector>

namespace engine {

class Ref;

// Objects whose last reference is given up at the end of the frame. The director drains the
// pool after every step; the pool also drains when the process ends. Main thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every pooled reference. Objects autoreleased while draining stay for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

    ~AutoreleasePool();

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_objects;
};

} // namespace engine
