#pragma once

#include "host/Host.h"
#include "host/HostMethodTable.h"
#include "host/HostValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The native bridge between the game and the host, both ways. The game calls the installed host
// by method name and signature; the host answers later results by calling the game's native
// methods by name and signature, which the bridge delivers on the main thread. One per process,
// created on first use and living until the process ends.
//
// Threads: setHost, callStaticMethod and the native-method registry are main-thread only;
// postToGame may be called from any thread.
class HostBridge {
public:
    // A native method of the game; its arguments have been checked against its signature.
    using NativeMethod = std::function<void(const HostArgs& args)>;

    static HostBridge& getInstance();

    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // Installs the host (the bridge owns it), destroying the previous one. nullptr leaves no
    // host: every call does nothing. Results the previous host posted that have not been
    // delivered yet are dropped, so a replaced host never reaches the game.
    void setHost(std::unique_ptr<Host> host);
    // The installed host, or nullptr. Owned by the bridge until replaced.
    Host* getHost() const { return m_host.get(); }

    // Game to host: the host's answer, or std::nullopt when there is no host or it has no such
    // method (nothing happens then).
    std::optional<HostValue> callStaticMethod(const std::string& name, const std::string& signature,
                                              const HostArgs& args = {});

    // The game's native methods. A name and signature already registered is replaced.
    void registerNativeMethod(const std::string& name, const std::string& signature, NativeMethod method);
    bool hasNativeMethod(std::string_view name, std::string_view signature) const;
    void unregisterNativeMethods();

    // Host to game, from any thread: queued with Director::runOnMainThread and run at the start
    // of the next director step. Dropped with a log line when the game has no such native
    // method or the arguments do not fit it; dropped silently when the host has been replaced
    // since it was posted.
    void postToGame(const std::string& name, const std::string& signature, HostArgs args = {});

private:
    HostBridge();

    void deliver(std::uint64_t hostGeneration, const std::string& name, const std::string& signature,
                 const HostArgs& args);

    std::unique_ptr<Host> m_host;
    HostMethodTable m_natives;
    // Moves with every setHost; a posted result carries the value it was posted under.
    std::atomic<std::uint64_t> m_hostGeneration{0};
};

} // namespace platform
