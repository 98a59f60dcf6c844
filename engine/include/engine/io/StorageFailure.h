#pragma once

#include <functional>
#include <string>

struct sqlite3;

namespace engine {

// What the persistent stores do when the disk will not take their writes (full, read-only,
// failing): they carry on with an in-memory copy of everything saved so far, so the run goes on
// unchanged and nothing already on disk is touched, and they report it here. They also report a
// file they had to set aside as damaged (and started afresh) and one they could not open at
// all. The game listens to tell the player. Any thread may report; the listener runs on the
// reporting thread.
class StorageFailure {
public:
    enum class Problem {
        // The disk refuses writes; the run goes on in memory.
        CannotWrite,
        // The store could not be opened at all; the run goes on with an empty store in memory.
        CannotOpen,
        // The file was damaged: kept under another name, a fresh store started in its place.
        SetAside,
    };
    struct Report {
        Problem problem = Problem::CannotWrite;
        // Which store: a short name the store gives itself ("save", "inventory").
        std::string store;
        // The file and the reason, for logs.
        std::string what;
    };
    using Listener = std::function<void(const std::string& what)>;
    using ReportListener = std::function<void(const Report& report)>;

    // Replaces the listener (an empty one stops listening); it hears every report's `what`.
    static void setListener(Listener listener);
    // The same with the whole report.
    static void setReportListener(ReportListener listener);
    // Tells the listener that a write was refused; `what` names the store and the reason. The
    // stores log it themselves.
    static void report(const std::string& what);
    static void report(Problem problem, const std::string& store, const std::string& what);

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
