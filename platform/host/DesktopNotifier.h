#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

namespace platform {

// Shows notifications through the desktop's notification service (the freedesktop
// org.freedesktop.Notifications interface on the session bus): the game's icon and name, a
// title and the text, and a default action ("Open") that the service runs when the player
// clicks the notification. One connection per object; not shared between threads.
class DesktopNotifier {
public:
    static constexpr const char* kAppName = "Nyamori";
    // The icon's name in the icon theme, as the desktop entry names it.
    static constexpr const char* kIconName = "nyamori";
    static constexpr const char* kDesktopEntry = "nyamori";

    // Connected to the session bus ($DBUS_SESSION_BUS_ADDRESS) with a notification service on
    // it; nullptr when there is no bus or nobody serves notifications there.
    static std::unique_ptr<DesktopNotifier> connect();
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // The service's id for the notification shown, or 0 (logged) when it refused.
    std::uint32_t show(const std::string& title, const std::string& text);

    // Handles what the service said since the last call, without waiting: the ids of the
    // notifications of this connection that were clicked.
    std::vector<std::uint32_t> takeClicked();

    enum class Outcome { Clicked, Closed, TimedOut };
    // Waits until the player clicks notification `id` (its default action), it is closed, or
    // `limit` has passed.
    Outcome waitForAnswer(std::uint32_t id, std::chrono::milliseconds limit);

private:
    explicit DesktopNotifier(sd_bus* bus);
    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_clickedSlot = nullptr;
    sd_bus_slot* m_closedSlot = nullptr;
    std::vector<std::uint32_t> m_clicked;
    std::vector<std::uint32_t> m_closed;
};

} // namespace platform
