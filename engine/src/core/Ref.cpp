/*
 * Counts references and deletes an object when the last one goes; the autorelease pool puts a
 * release off until it is cleared.
 */
#include "engine/core/Ref.h"

#include "engine/core/AutoreleasePool.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

void Ref::retain()
{
    assert(m_referenceCount > 0 && "retaining an object that is being destroyed");
    ++m_referenceCount;
}

void Ref::release()
{
    assert(m_referenceCount > 0 && "releasing an object too often");
    if (--m_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    // Nothing is retained: the pool takes over a reference the caller already holds. An object
    // added twice is released twice.
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance()
{
    static AutoreleasePool pool;
    return pool;
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
}

void AutoreleasePool::addObject(Ref* object)
{
    m_objects.push_back(object);
}

void AutoreleasePool::clear()
{
    // Swap first: releasing may destroy objects whose destructors autorelease others.
    std::vector<Ref*> releasing;
    // Objects autoreleased during the loop land in the emptied list and wait for the next clear.
    releasing.swap(m_objects);
    for (Ref* object : releasing)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
