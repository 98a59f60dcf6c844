#pragma once

#include <host/HostMethods.h>
#include <host/HostValue.h>

#include <optional>

namespace tama {

// One call from a device-service helper to a static method of the host activity, through the
// native bridge. std::nullopt, with nothing done, when no host is installed or the host lacks
// the method (the latter with one log line naming the class and method). Main thread only.
std::optional<platform::HostValue> callHostMethod(const char* className, const platform::HostMethod& method,
                                                  const platform::HostArgs& args = {});

// A C text from a caller as a host argument: nullptr becomes "".
platform::HostValue hostText(const char* text);

} // namespace tama
