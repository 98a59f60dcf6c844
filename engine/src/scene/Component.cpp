/*
 * Gives components empty default hooks and, on destruction, has the scheduler drop what targets
 * them, so it calls no dead object.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Director.h"

namespace engine {

Component* Component::create()
{
    return createObject<Component>();
}

bool Component::init()
{
    return true;
}

Component::~Component()
{
    Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

void Component::onAdd() {}
void Component::onRemove() {}
void Component::update(float) {}

} // namespace engine
