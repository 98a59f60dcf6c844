/*
 * Passes the game's calls to the installed host and carries the host's results back through a
 * table of native methods. A result is queued with the host generation current when it was posted,
 * and deliver compares that with the present generation before it looks the method up. The lookup
 * happens at delivery, so a native method registered after the post but before delivery is still
 * found.
 */
#include "host/HostBridge.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

#include <utility>

namespace platform {

HostBridge& HostBridge::getInstance()
{
    // Never destroyed, like the director: a host torn down at process exit would still reach
    // the scheduler and the file utilities.
    static HostBridge* instance = new HostBridge();
    return *instance;
}

HostBridge::HostBridge() : m_natives("HostBridge") {}

void HostBridge::setHost(std::unique_ptr<Host> host)
{
    // Results already queued carry the earlier number, so deliver drops them: one posted under 4
    // no longer matches once this makes it 5.
    ++m_hostGeneration;
    // The old host goes before the new one starts, so two hosts never share the data files.
    m_host.reset();
    m_host = std::move(host);
}

std::optional<HostValue> HostBridge::callStaticMethod(const std::string& name, const std::string& signature,
                                                      const HostArgs& args)
{
    if (!m_host)
        return std::nullopt;
    return m_host->callStaticMethod(name, signature, args);
}

void HostBridge::registerNativeMethod(const std::string& name, const std::string& signature, NativeMethod method)
{
    // add keeps the first entry for a key, so the old one has to go before the new method can take
    // its place.
    m_natives.erase(name, signature);
    m_natives.add(name, signature, [method = std::move(method)](const HostArgs& args) -> HostValue {
        // An empty method still counts as registered; calls to it do nothing and log nothing.
        if (method)
            method(args);
        return std::monostate{};
    });
}

bool HostBridge::hasNativeMethod(std::string_view name, std::string_view signature) const
{
    return m_natives.has(name, signature);
}

void HostBridge::unregisterNativeMethods()
{
    m_natives.clear();
}

void HostBridge::postToGame(const std::string& name, const std::string& signature, HostArgs args)
{
    const std::uint64_t generation = m_hostGeneration.load();
    engine::Director::getInstance().runOnMainThread(
        [generation, name, signature, args = std::move(args)] {
            HostBridge::getInstance().deliver(generation, name, signature, args);
        });
}

void HostBridge::deliver(std::uint64_t hostGeneration, const std::string& name, const std::string& signature,
                         const HostArgs& args)
{
    if (hostGeneration != m_hostGeneration.load())
        return;
    // call says nothing about a missing method, so the log line has to come from here.
    if (!m_natives.has(name, signature)) {
        engine::log("HostBridge: the host called %s%s, which the game does not have; dropped", name.c_str(),
                    signature.c_str());
        return;
    }
    (void)m_natives.call(name, signature, args);
}

} // namespace platform
