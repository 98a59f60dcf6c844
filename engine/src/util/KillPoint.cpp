/*
 * Holds at most one named action, which runs once when the code reaches the point of that name.
 */
#include "engine/util/KillPoint.h"

namespace engine {

namespace {

struct Armed {
    std::string name;
    std::function<void()> action;
};

Armed& armed()
{
    static Armed instance;
    return instance;
}

} // namespace

void KillPoint::arm(const std::string& name, std::function<void()> action)
{
    armed() = name.empty() || !action ? Armed{} : Armed{name, std::move(action)};
}

void KillPoint::reach(const char* name)
{
    Armed& current = armed();
    if (!current.action || current.name != name)
        return;
    // Disarming comes before the call, so an action that arms another point does not have it
    // wiped.
    const std::function<void()> action = std::move(current.action);
    current = Armed{};
    action();
}

} // namespace engine
