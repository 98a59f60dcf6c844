#pragma once

#include "host/HostValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The host part of the app: the phone's services (notifications, ads, sharing, the photo gallery,
// analytics, the browser) outside the game. The game reaches it the way a phone app reaches its
// activity through the native bridge, by a static method's name and platform signature:
// callStaticMethod("showLocalNotification", "(Ljava/lang/String;II)V", {text, delay, id}).
// HostMethods.h lists the methods the host has.
//
// A call to a method the host does not have does nothing and answers std::nullopt. Results that
// come later (a share finished, a video watched) are not returned: the host posts them to the
// game's native methods through HostBridge::postToGame, which delivers them on the main thread.
//
// Implementations: DesktopHost (the window build) and RecordingHost (tests and headless runs).
// The game calls a host from the main thread only.
class Host {
public:
    virtual ~Host() = default;

    // Whether the host has a static method with exactly this name and signature.
    virtual bool hasMethod(std::string_view name, std::string_view signature) const = 0;

    // Calls the method. The answer has the signature's result type (std::monostate for V).
    // std::nullopt, with nothing done, when the host has no such method or the arguments do not
    // match its signature (the latter with a log line).
    virtual std::optional<HostValue> callStaticMethod(const std::string& name, const std::string& signature,
                                                      const HostArgs& args) = 0;
};

} // namespace platform
