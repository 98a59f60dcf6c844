/*
 * Queues store events for the main thread and dispatches them there.
 */
#include "store/StoreEvents.h"

#include <engine/events/EventDispatcher.h>
#include <engine/scene/Director.h>

#include <utility>

namespace store {

void postStoreEvent(const std::string& name, engine::VariantMap payload)
{
    // Name and payload are captured by value, since the lambda outlives this call.
    engine::Director::getInstance().runOnMainThread([name, payload = std::move(payload)]() {
        engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(name, engine::Variant(payload));
    });
}

} // namespace store
