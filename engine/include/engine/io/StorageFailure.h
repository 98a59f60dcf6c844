#pragma once

#include <functional>
#include <string>

struct sqlite3;

namespace engine {

// What the persistent stores do when the disk will not take their writes (full, read-only,
// failing): they carry on with an in-memory copy of everything saved so far, so the run goes on
// unchanged and nothing already on disk is touched, and they report it here. The game listens
// to tell the player. Any thread may report; the listener runs on the reporting thread.
class StorageFailure {
public:
    using Listener = std::function<void(const std::string& what)>;

    // Replaces the listener (an empty one stops listening).
    static void setListener(Listener listener);
    // Tells the listener; `what` names the store and the reason. The stores log it themselves.
    static void report(const std::string& what);

    // True for SQLite result codes that mean the disk refused (full, read-only, no permission,
    // I/O error, cannot open), as opposed to a damaged file.
    static bool isDiskRefusal(int sqliteResult);

    // A fresh in-memory database holding a copy of `source`'s main database. Null on failure.
    static sqlite3* copyIntoMemory(sqlite3* source);
    // A fresh in-memory database holding what the database file at `path` holds, its -wal file
    // included, without writing anything beside the file (the file and its journal are copied
    // to the temporary directory and opened there). Null when the file cannot be read as a
    // database; `reason` then says why.
    static sqlite3* loadIntoMemory(const std::string& path, std::string& reason);
};

} // namespace engine
