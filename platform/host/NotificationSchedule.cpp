/*
 * Keeps the scheduled notifications in a vector sorted by id and mirrors it to a plist file. The
 * constructor reads the file once; after that the vector leads, and each schedule or successful
 * cancel rewrites the whole file. Nothing here compares a fire time with the clock, so an entry
 * stays until it is replaced or cancelled.
 */
#include "host/NotificationSchedule.h"

#include "engine/core/Log.h"
#include "engine/core/Variant.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace platform {

namespace {

// These keys are part of the saved file: after renaming one, load would skip the entries written
// under the old name.
constexpr const char* kIdKey = "id";
constexpr const char* kTextKey = "text";
constexpr const char* kFireTimeKey = "fire_time";

} // namespace

NotificationSchedule::NotificationSchedule(std::string filePath) : m_filePath(std::move(filePath))
{
    load();
}

void NotificationSchedule::schedule(int id, const std::string& text, std::int64_t fireTime)
{
    // Finds the first entry whose id is not below the wanted one, which is either the entry to
    // replace or the place to insert. With ids 2, 5 and 9, id 5 is overwritten and id 7 goes in
    // before 9, so the order holds without sorting again.
    auto it = std::lower_bound(m_notifications.begin(), m_notifications.end(), id,
                               [](const ScheduledNotification& n, int wanted) { return n.id < wanted; });
    if (it != m_notifications.end() && it->id == id) {
        it->text = text;
        it->fireTime = fireTime;
    } else {
        m_notifications.insert(it, ScheduledNotification{id, text, fireTime});
    }
    save();
}

bool NotificationSchedule::cancel(int id)
{
    const auto removed =
        std::erase_if(m_notifications, [id](const ScheduledNotification& n) { return n.id == id; });
    // An unknown id changes nothing, so the file is not rewritten.
    if (removed == 0)
        return false;
    save();
    return true;
}

void NotificationSchedule::load()
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(m_filePath))
        return;
    std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(m_filePath);
    // A file that cannot be read and one that does not parse both end as an empty root, handled by
    // the same check below. The file itself stays as it is until the next save replaces it.
    std::optional<engine::Variant> root = bytes ? engine::parsePlist(*bytes) : std::nullopt;
    if (!root || root->getType() != engine::Variant::Type::List) {
        engine::log("NotificationSchedule: %s is not a list of notifications; starting empty", m_filePath.c_str());
        return;
    }
    for (const engine::Variant& item : root->asList()) {
        if (item.getType() != engine::Variant::Type::Map) {
            engine::log("NotificationSchedule: %s holds an entry that is not a dictionary; skipped", m_filePath.c_str());
            continue;
        }
        const engine::VariantMap& map = item.asMap();
        const engine::Variant& id = engine::lookup(map, kIdKey);
        const engine::Variant& text = engine::lookup(map, kTextKey);
        const engine::Variant& fireTime = engine::lookup(map, kFireTimeKey);
        // The types are checked before the values are read; one bad entry costs only itself, and
        // the rest still load.
        if (id.getType() != engine::Variant::Type::Integer || text.getType() != engine::Variant::Type::String ||
            fireTime.getType() != engine::Variant::Type::Integer) {
            engine::log("NotificationSchedule: %s holds an incomplete entry; skipped", m_filePath.c_str());
            continue;
        }
        ScheduledNotification notification{id.asInt(), text.asString(), fireTime.asInt64()};
        // For a repeated id the later entry wins, as a repeated schedule call would have it, and
        // ids stay unique.
        std::erase_if(m_notifications, [&](const ScheduledNotification& n) { return n.id == notification.id; });
        m_notifications.push_back(std::move(notification));
    }
    // The file may list entries in any order, but the binary search in schedule needs them sorted
    // by id.
    std::sort(m_notifications.begin(), m_notifications.end(),
              [](const ScheduledNotification& a, const ScheduledNotification& b) { return a.id < b.id; });
}

void NotificationSchedule::save() const
{
    engine::VariantList list;
    for (const ScheduledNotification& n : m_notifications) {
        engine::VariantMap map;
        map[kIdKey] = n.id;
        map[kTextKey] = n.text;
        // std::int64_t is long on some platforms and long long on others; the cast hands Variant
        // the same type on both.
        map[kFireTimeKey] = static_cast<long long>(n.fireTime);
        list.emplace_back(std::move(map));
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string directory = std::filesystem::path(m_filePath).parent_path().string();
    // A bare file name has no parent path, so there is no directory to create.
    if (!directory.empty())
        files.createDirectory(directory);
    // An empty list still writes a file: "nothing scheduled" must outlive the process too.
    if (!files.writeStringToFile(engine::toXmlPlist(engine::Variant(std::move(list))), m_filePath))
        engine::log("NotificationSchedule: could not write %s; the schedule lives in memory only", m_filePath.c_str());
}

} // namespace platform
