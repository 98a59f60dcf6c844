/*
 * Talks to the desktop's notification service over one sd-bus connection. Signals reach two free
 * handlers, which do nothing but append ids to the click and close lists. They run inside
 * sd_bus_process, so the lists change only while takeClicked or waitForAnswer is pumping the bus.
 * An answer that arrives during show is picked up by the next such call.
 */
#include "host/DesktopNotifier.h"

#include "engine/core/Log.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// `userdata` is the list given to sd_bus_match_signal, here the clicked ids. Only the action key
// "default", the one show registers, counts as a click. Returning 0 even for an unreadable message
// lets sd-bus carry on with other handlers.
int onActionInvoked(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    std::uint32_t id = 0;
    const char* action = nullptr;
    if (sd_bus_message_read(message, "us", &id, &action) >= 0 && action && std::strcmp(action, "default") == 0)
        static_cast<std::vector<std::uint32_t>*>(userdata)->push_back(id);
    return 0;
}

// The reason must be read to match the signal's "uu" layout but is not kept: expiry, dismissal and
// closing by a program all count as closed.
int onClosed(sd_bus_message* message, void* userdata, sd_bus_error*)
{
    std::uint32_t id = 0;
    std::uint32_t reason = 0;
    if (sd_bus_message_read(message, "uu", &id, &reason) >= 0)
        static_cast<std::vector<std::uint32_t>*>(userdata)->push_back(id);
    return 0;
}

bool contains(const std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::connect()
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 || !bus)
        return nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // sd-bus stores a D-Bus boolean ("b") in an int, so a C++ bool would be too small for it.
    int hasOwner = 0;
    const int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "NameHasOwner", &error, &reply, "s", kService);
    if (r >= 0)
        sd_bus_message_read(reply, "b", &hasOwner);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    // A service that starts on demand (D-Bus activation) counts too.
    if (r >= 0 && !hasOwner) {
        // The first reply has been released, so the pointer is cleared: if the next call fails,
        // the unref below must see null and not the old message.
        reply = nullptr;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "ListActivatableNames", &error, &reply, "") >= 0 &&
            sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
            const char* name = nullptr;
            // The read gives 0 at the end of the array and a negative value on error; both end the
            // loop. `name` points into the reply and must not be used after its unref.
            while (sd_bus_message_read(reply, "s", &name) > 0)
                if (std::strcmp(name, kService) == 0)
                    hasOwner = 1;
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
    }
    if (!hasOwner) {
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<DesktopNotifier>(new DesktopNotifier(bus));
}

DesktopNotifier::DesktopNotifier(sd_bus* bus) : m_bus(bus)
{
    // The matches keep the addresses of m_clicked and m_closed, so the object must stay where it
    // is while the slots live; copying is deleted for that reason too.
    sd_bus_match_signal(m_bus, &m_clickedSlot, nullptr, kPath, kInterface, "ActionInvoked", onActionInvoked,
                        &m_clicked);
    sd_bus_match_signal(m_bus, &m_closedSlot, nullptr, kPath, kInterface, "NotificationClosed", onClosed, &m_closed);
}

DesktopNotifier::~DesktopNotifier()
{
    // Slots go first: they tie the handlers to this object's lists and refer to the bus, which is
    // closed last.
    sd_bus_slot_unref(m_clickedSlot);
    sd_bus_slot_unref(m_closedSlot);
    sd_bus_flush_close_unref(m_bus);
}

std::vector<std::uint32_t> DesktopNotifier::takeClicked()
{
    // Each sd_bus_process call handles at most one message, so it is repeated until it reports
    // nothing left (0) or an error.
    while (sd_bus_process(m_bus, nullptr) > 0) {
    }
    // Only waitForAnswer looks at closed ids; dropping them here keeps the list from growing in a
    // long game.
    m_closed.clear();
    return std::exchange(m_clicked, {});
}

std::uint32_t DesktopNotifier::show(const std::string& title, const std::string& text)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::uint32_t id = 0;
    // Notify(app name, replaces id, icon, summary, body, actions, hints, expiry: the service's).
    const int r = sd_bus_call_method(m_bus, kService, kPath, kInterface, "Notify", &error, &reply, "susssasa{sv}i",
                                     kAppName, 0u, kIconName, title.c_str(), text.c_str(), 2, "default", "Open", 1,
                                     "desktop-entry", "s", kDesktopEntry, -1);
    if (r < 0 || sd_bus_message_read(reply, "u", &id) < 0) {
        engine::log("notifications: the notification service refused a reminder (%s)",
                    error.message ? error.message : std::strerror(-r));
        id = 0;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return id;
}

DesktopNotifier::Outcome DesktopNotifier::waitForAnswer(std::uint32_t id, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // One message at a time, with the lists checked after each and before any sleep, so an
        // answer that has already been queued is found at once. A broken connection is reported as
        // TimedOut too.
        const int processed = sd_bus_process(m_bus, nullptr);
        if (processed < 0)
            return Outcome::TimedOut;
        // Clicks are checked before closings: a service may close a notification once it is
        // clicked, and that must still count as a click.
        if (contains(m_clicked, id))
            return Outcome::Clicked;
        if (contains(m_closed, id))
            return Outcome::Closed;
        if (processed > 0)
            continue;
        const auto left = deadline - std::chrono::steady_clock::now();
        // This also keeps a negative remainder from turning into a huge unsigned wait below.
        if (left <= std::chrono::steady_clock::duration::zero())
            return Outcome::TimedOut;
        // sd_bus_wait takes a relative time in microseconds: 1500 ms left becomes 1500000. Waking
        // early is harmless, as the loop works out the rest again.
        if (sd_bus_wait(m_bus, static_cast<std::uint64_t>(
                                   std::chrono::duration_cast<std::chrono::microseconds>(left).count())) < 0)
            return Outcome::TimedOut;
    }
}

} // namespace platform
