/*
 * Looks up the installed host, checks that it has the method and passes the call to the bridge.
 * className serves only the log line; the method is found by name and signature.
 */
#include "app/HostCall.h"

#include <engine/core/Log.h>
#include <host/HostBridge.h>

namespace tama {

std::optional<platform::HostValue> callHostMethod(const char* className, const platform::HostMethod& method,
                                                  const platform::HostArgs& args)
{
    platform::HostBridge& bridge = platform::HostBridge::getInstance();
    platform::Host* host = bridge.getHost();
    // No host at all is a build without device services (unit tests): nothing to report.
    if (!host)
        return std::nullopt;
    if (!host->hasMethod(method.name, method.signature)) {
        engine::log("HostCall: %s has no static method %s%s; nothing done", className, method.name,
                    method.signature);
        return std::nullopt;
    }
    return bridge.callStaticMethod(method.name, method.signature, args);
}

platform::HostValue hostText(const char* text)
{
    // Building a std::string from a null pointer is undefined, hence the replacement by an empty
    // text.
    return std::string(text ? text : "");
}

} // namespace tama
