#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A local notification waiting to be shown.
struct ScheduledNotification {
    int id = 0;
    std::string text;
    // When it is due, in seconds since 1970-01-01T00:00:00Z (device time).
    std::int64_t fireTime = 0;
};

// The desktop's local notifications, kept in a property-list file so that they survive the
// process (the game schedules them on its way to the background and cancels them on its return).
// One notification per id: scheduling an id again replaces it. Every change is written through
// at once (atomically). Main thread only.
class NotificationSchedule {
public:
    // Reads the file when it exists. A file that cannot be read is reported in one log line and
    // the schedule starts empty (the next change overwrites it).
    explicit NotificationSchedule(std::string filePath);

    void schedule(int id, const std::string& text, std::int64_t fireTime);
    // False when nothing with that id was scheduled.
    bool cancel(int id);

    // Ordered by id.
    const std::vector<ScheduledNotification>& getNotifications() const { return m_notifications; }
    const std::string& getFilePath() const { return m_filePath; }

private:
    void load();
    void save() const;

    std::string m_filePath;
    std::vector<ScheduledNotification> m_notifications;
};

} // namespace platform
