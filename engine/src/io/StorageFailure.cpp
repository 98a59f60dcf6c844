/*
 * Tells one registered listener about storage that cannot be used, and copies SQLite databases
 * into memory so that work can go on without the file. The listener sits in a process-wide slot
 * behind a mutex; setListener and the short report are thin wrappers over the versions that carry
 * a full Report. loadIntoMemory copies a file to a temporary folder, opens that copy and passes it
 * to copyIntoMemory, whose result the caller owns and must close.
 */
#include "engine/io/StorageFailure.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex& listenerMutex()
{
    static std::mutex mutex;
    return mutex;
}

StorageFailure::ReportListener& listener()
{
    static StorageFailure::ReportListener instance;
    return instance;
}

// Copies `source`'s main database into `target`'s.
bool backup(sqlite3* source, sqlite3* target)
{
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
    if (!copy)
        return false;
    // -1 copies all remaining pages in one call, so anything but SQLITE_DONE means an incomplete
    // copy.
    const int rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    return rc == SQLITE_DONE;
}

} // namespace

void StorageFailure::setListener(Listener newListener)
{
    // An empty function must not be wrapped: the lambda around it would count as set, and calling
    // it would throw std::bad_function_call.
    if (!newListener) {
        setReportListener({});
        return;
    }
    setReportListener([whatListener = std::move(newListener)](const Report& report) { whatListener(report.what); });
}

void StorageFailure::setReportListener(ReportListener newListener)
{
    std::lock_guard<std::mutex> lock(listenerMutex());
    listener() = std::move(newListener);
}

void StorageFailure::report(const std::string& what)
{
    report(Problem::CannotWrite, {}, what);
}

void StorageFailure::report(Problem problem, const std::string& store, const std::string& what)
{
    // The listener is copied under the lock and called after it is released, so a listener may
    // itself call report or setListener without deadlocking on the mutex.
    ReportListener current;
    {
        std::lock_guard<std::mutex> lock(listenerMutex());
        current = listener();
    }
    if (current)
        current(Report{problem, store, what});
}

bool StorageFailure::isDiskRefusal(int sqliteResult)
{
    // The low byte is the primary code, so extended codes match too: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xff is 10, SQLITE_IOERR.
    switch (sqliteResult & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

sqlite3* StorageFailure::copyIntoMemory(sqlite3* source)
{
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle that needs closing; closing null does
        // nothing.
        sqlite3_close(memory);
        return nullptr;
    }
    if (!source || !backup(source, memory)) {
        sqlite3_close(memory);
        return nullptr;
    }
    return memory;
}

sqlite3* StorageFailure::loadIntoMemory(const std::string& path, std::string& reason)
{
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "nyamori-store-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        reason = "no temporary directory to read the file in";
        return nullptr;
    }
    const fs::path folder(pattern);
    const fs::path copy = folder / fs::path(path).filename();
    sqlite3* memory = nullptr;
    fs::copy_file(path, copy, ec);
    if (ec) {
        reason = "cannot read it: " + ec.message();
    } else {
        // The journal holds the latest sets of a run that was killed: it comes along.
        std::error_code journalError;
        // The journal must keep the copy's name plus "-wal", or SQLite would not find it when it
        // opens the copy.
        if (fs::exists(path + "-wal", journalError))
            fs::copy_file(path + "-wal", copy.string() + "-wal", journalError);
        sqlite3* file = nullptr;
        if (sqlite3_open_v2(copy.c_str(), &file, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            memory = copyIntoMemory(file);
            if (!memory)
                reason = sqlite3_errmsg(file);
        } else {
            reason = file ? sqlite3_errmsg(file) : "cannot open the copy";
        }
        sqlite3_close(file);
    }
    fs::remove_all(folder, ec);
    return memory;
}

} // namespace engine
