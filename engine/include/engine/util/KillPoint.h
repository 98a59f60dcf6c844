#pragma once

#include <functional>
#include <string>

namespace engine {

// Named places in the middle of actions that write several saved values (a planting between its
// writes, a pull before its save is committed). A test run arms one of them with what is to
// happen there, typically ending the process at once as a kill would, and then learns what the
// save keeps after a crash at exactly that instant. Nothing happens at an unarmed place.
// Main thread only.
class KillPoint {
public:
    // Arms the place `name` with `action` (an empty name or action disarms). The action runs
    // the first time the place is reached, and the place is disarmed before it runs.
    static void arm(const std::string& name, std::function<void()> action);
    // Runs the action armed for `name`, if any.
    static void reach(const char* name);
};

} // namespace engine
