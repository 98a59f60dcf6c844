#include "engine/io/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/core/Variant.h"
#include "engine/io/FileUtils.h"
#include "engine/io/StorageFailure.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// What a row's `type` column says the value was stored as.
enum StoredType : int { kBool = 1, kInteger = 2, kDouble = 3, kText = 4 };

constexpr const char* kFileName = "UserDefault.sqlite";
// How the store names itself in StorageFailure reports.
constexpr const char* kStoreName = "save";

// WAL with synchronous=NORMAL: a commit appends its frames to the -wal file with write() before
// sqlite3_step returns, so once a set has returned its data is in the kernel and survives the
// process being killed at any later instant; the WAL's checksummed frames mean a commit that was
// cut short is simply ignored on the next open. What NORMAL gives up compared to FULL is only the
// fsync per commit, i.e. the last few sets may be lost (never torn) if the whole machine loses
// power. That is the right trade for a store written on every tap.
constexpr const char* kPragmas =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key BLOB PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID;";

// Keys may carry control bytes (0x08); logs show them escaped.
std::string printableKey(const std::string& key)
{
    std::string out;
    for (unsigned char c : key) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    return out;
}

bool isDamage(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a cached statement when a call is done with it, whatever way it leaves.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementUse()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

int bindKey(sqlite3_stmt* statement, const std::string& key)
{
    // Always a blob with its length: every byte of the key counts, and a blob never equals the
    // same bytes stored as text, so keys compare one way only. data() is never null, so an empty
    // key is an empty blob rather than NULL.
    return sqlite3_bind_blob(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

enum class OpenResult { Ok, Damaged, Refused, Failed };

// True when the database file or its folder cannot be written (a read-only place): the save is
// then read into memory rather than judged damaged.
bool isReadOnlyPlace(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    return ::access(path.c_str(), W_OK) != 0 || ::access(parent.empty() ? "." : parent.c_str(), W_OK) != 0;
}

} // namespace

struct KeyValueStore::Database {
    sqlite3* handle = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* keys = nullptr;
    bool inMemory = false;

    // Opens path into db; on failure db is left empty and reason says why.
    static OpenResult tryOpen(const std::string& path, std::unique_ptr<Database>& db, std::string& reason);
    // Takes over an open in-memory handle (a copy of a store) as the store; false when it cannot
    // be set up (the handle is closed then).
    static bool adoptMemory(sqlite3* handle, std::unique_ptr<Database>& db);

    ~Database()
    {
        for (sqlite3_stmt* statement : {select, upsert, remove, keys})
            sqlite3_finalize(statement);
        sqlite3_close(handle);
    }

    // "" when the database was set up; otherwise why not (for the log line).
    std::string setUp()
    {
        char* error = nullptr;
        int rc = sqlite3_exec(handle, kPragmas, nullptr, nullptr, &error);
        if (rc == SQLITE_OK)
            rc = checkQuick();
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(handle, kCreateTable, nullptr, nullptr, &error);
        if (rc == SQLITE_OK)
            rc = prepare("SELECT type, value FROM entries WHERE key = ?1", &select);
        if (rc == SQLITE_OK)
            rc = prepare("INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3)"
                         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         &upsert);
        if (rc == SQLITE_OK)
            rc = prepare("DELETE FROM entries WHERE key = ?1", &remove);
        if (rc == SQLITE_OK)
            rc = prepare("SELECT key FROM entries ORDER BY key", &keys);
        if (rc == SQLITE_OK)
            return "";
        std::string reason = error ? error : sqlite3_errmsg(handle);
        sqlite3_free(error);
        return reason.empty() ? sqlite3_errstr(rc) : reason;
    }

    int prepare(const char* sql, sqlite3_stmt** statement)
    {
        return sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    }

    // Catches a damaged file at open rather than at some later read.
    int checkQuick()
    {
        sqlite3_stmt* statement = nullptr;
        int rc = prepare("PRAGMA quick_check(1)", &statement);
        if (rc != SQLITE_OK)
            return rc;
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            rc = (text && std::string(reinterpret_cast<const char*>(text)) == "ok") ? SQLITE_OK : SQLITE_CORRUPT;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_CORRUPT;
        }
        sqlite3_finalize(statement);
        return rc;
    }
};

KeyValueStore& KeyValueStore::getInstance()
{
    static KeyValueStore instance;
    return instance;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::open(const std::string& databasePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_transactionDepth > 0)
        failTransactionLocked("the store was opened again");
    return openLocked(databasePath);
}

void KeyValueStore::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_transactionDepth > 0)
        failTransactionLocked("the store was closed");
    closeLocked();
}

std::string KeyValueStore::getPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return (m_db && !m_db->inMemory) ? m_path : "";
}

void KeyValueStore::closeLocked()
{
    m_db.reset();
}

void KeyValueStore::ensureOpen()
{
    if (m_db)
        return;
    openLocked(m_path.empty() ? FileUtils::getInstance().getWritablePath() + kFileName : m_path);
}

namespace {

// "<path>.corrupt-<n>" with the first n that is free, so that earlier copies are kept.
std::string moveAside(const std::string& path)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec))
            continue;
        fs::rename(path, aside, ec);
        if (ec)
            return "";
        // The journal files travel with the database so the copy stays readable as it was.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code journalError;
            if (fs::exists(path + suffix, journalError))
                fs::rename(path + suffix, aside + suffix, journalError);
            if (journalError)
                fs::remove(path + suffix, journalError);
        }
        return aside;
    }
    return "";
}

} // namespace

OpenResult KeyValueStore::Database::tryOpen(const std::string& path, std::unique_ptr<Database>& db,
                                            std::string& reason)
{
    auto candidate = std::make_unique<Database>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &candidate->handle, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(candidate->handle, 1);
        // Another process of ours finishing a write; never the normal case.
        sqlite3_busy_timeout(candidate->handle, 2000);
        reason = candidate->setUp();
        if (reason.empty()) {
            db = std::move(candidate);
            return OpenResult::Ok;
        }
        rc = sqlite3_extended_errcode(candidate->handle);
        // Closing would otherwise try to fold the -wal file into a file we are about to move
        // aside, and delete it: keep both exactly as they were found.
        sqlite3_db_config(candidate->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } else {
        reason = candidate->handle ? sqlite3_errmsg(candidate->handle) : sqlite3_errstr(rc);
    }
    candidate.reset();

    std::error_code ec;
    const int primary = rc & 0xff;
    // A store held by another process must not be moved away from under it.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM)
        return OpenResult::Failed;
    // A full disk or a read-only place says nothing about the file itself: it stays as it is.
    if (fs::exists(path, ec) && (StorageFailure::isDiskRefusal(rc) || isReadOnlyPlace(path)))
        return OpenResult::Refused;
    // Anything else wrong with a file that is there (not a database, damaged, foreign schema,
    // unreadable) makes it unusable as our store.
    return fs::exists(path, ec) ? OpenResult::Damaged : OpenResult::Failed;
}

bool KeyValueStore::Database::adoptMemory(sqlite3* handle, std::unique_ptr<Database>& db)
{
    if (!handle)
        return false;
    auto candidate = std::make_unique<Database>();
    candidate->handle = handle;
    sqlite3_extended_result_codes(handle, 1);
    if (!candidate->setUp().empty())
        return false;
    candidate->inMemory = true;
    db = std::move(candidate);
    return true;
}

bool KeyValueStore::openLocked(const std::string& path)
{
    closeLocked();
    m_path = path;

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, ec);

    std::string reason;
    OpenResult result = Database::tryOpen(path, m_db, reason);
    if (result == OpenResult::Damaged) {
        const std::string aside = moveAside(path);
        if (!aside.empty()) {
            std::string retryReason;
            result = Database::tryOpen(path, m_db, retryReason);
            if (result == OpenResult::Ok) {
                log("KeyValueStore: %s was unreadable (%s); moved it to %s and started a fresh store",
                    path.c_str(), reason.c_str(), aside.c_str());
                StorageFailure::report(StorageFailure::Problem::SetAside, kStoreName,
                                       "the save " + path + " was unreadable and was moved to " + aside);
                return true;
            }
            reason = "moved to " + aside + ", but a fresh store failed too: " + retryReason;
        } else {
            reason += "; it could not be moved aside";
        }
    }
    if (result == OpenResult::Ok)
        return true;
    if (result == OpenResult::Refused) {
        // The save is there but this place takes no writes: play on with everything it holds.
        std::string loadReason;
        if (Database::adoptMemory(StorageFailure::loadIntoMemory(path, loadReason), m_db)) {
            log("KeyValueStore: %s cannot be written (%s); this run goes on with its values in memory",
                path.c_str(), reason.c_str());
            StorageFailure::report(StorageFailure::Problem::CannotWrite, kStoreName,
                                   "the save " + path + " cannot be written (" + reason + ")");
            return false;
        }
        reason += "; reading it failed too: " + loadReason;
    }

    // Keep the game running on an in-memory store rather than losing every set silently.
    log("KeyValueStore: cannot open %s (%s); this run's settings will not be saved", path.c_str(),
        reason.c_str());
    std::string memoryReason;
    if (Database::tryOpen(":memory:", m_db, memoryReason) == OpenResult::Ok)
        m_db->inMemory = true;
    StorageFailure::report(StorageFailure::Problem::CannotOpen, kStoreName,
                           "the save " + path + " cannot be opened (" + reason + ")");
    return false;
}

namespace {

// The stored value of key, or a null Variant.
Variant readValue(sqlite3_stmt* select, const std::string& key, int& rc)
{
    StatementUse use(select);
    bindKey(select, key);
    rc = sqlite3_step(select);
    if (rc != SQLITE_ROW) {
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        return Variant();
    }
    rc = SQLITE_OK;
    const int type = sqlite3_column_int(select, 0);
    switch (sqlite3_column_type(select, 1)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(select, 1);
        if (type == kBool)
            return Variant(value != 0);
        return Variant(static_cast<long long>(value));
    }
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(select, 1));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(select, 1);
        const int size = sqlite3_column_bytes(select, 1);
        return Variant(std::string(bytes ? static_cast<const char*>(bytes) : "", bytes ? size : 0));
    }
    default:
        return Variant();
    }
}

} // namespace

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue)
{
    const Variant value = getValueForKey(key);
    return value.isNull() ? defaultValue : value.asBool();
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue)
{
    const Variant value = getValueForKey(key);
    return value.isNull() ? defaultValue : value.asInt();
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue)
{
    const Variant value = getValueForKey(key);
    return value.isNull() ? defaultValue : value.asDouble();
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue)
{
    const Variant value = getValueForKey(key);
    return value.isNull() ? defaultValue : value.asString();
}

Variant KeyValueStore::getValueForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    if (!m_db)
        return Variant();
    int rc = SQLITE_OK;
    Variant value = readValue(m_db->select, key, rc);
    if (rc != SQLITE_OK)
        recoverLocked(rc, "read", key, false);
    return value;
}

bool KeyValueStore::hasKey(const std::string& key)
{
    return !getValueForKey(key).isNull();
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value)
{
    writeValue(key, kBool, Variant(value));
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value)
{
    writeValue(key, kInteger, Variant(value));
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value)
{
    writeValue(key, kDouble, Variant(value));
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value)
{
    writeValue(key, kText, Variant(value));
}

int KeyValueStore::stepWrite(const PendingWrite& write)
{
    if (write.type == 0) {
        StatementUse use(m_db->remove);
        bindKey(use.get(), write.key);
        return sqlite3_step(use.get());
    }
    StatementUse use(m_db->upsert);
    int rc = bindKey(use.get(), write.key);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int(use.get(), 2, write.type);
    if (rc == SQLITE_OK) {
        switch (write.type) {
        case kBool:
            rc = sqlite3_bind_int(use.get(), 3, write.value.asBool() ? 1 : 0);
            break;
        case kInteger:
            rc = sqlite3_bind_int64(use.get(), 3, write.value.asInt());
            break;
        case kDouble:
            rc = sqlite3_bind_double(use.get(), 3, write.value.asDouble());
            break;
        default: {
            const std::string& text = write.value.asString();
            rc = sqlite3_bind_text(use.get(), 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return rc == SQLITE_OK ? sqlite3_step(use.get()) : rc;
}

void KeyValueStore::writeValue(const std::string& key, int type, const Variant& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    if (m_transactionDepth > 0 && m_transactionFailed)
        return; // the transaction was undone: none of its writes is made
    PendingWrite write{key, type, value};
    // A damaged file found by this very write is replaced, and the write goes to the fresh store.
    for (int attempt = 0; attempt < 2 && m_db; ++attempt) {
        const int rc = stepWrite(write);
        if (rc == SQLITE_DONE) {
            if (m_transactionDepth > 0)
                m_pending.push_back(std::move(write));
            return;
        }
        if (!recoverLocked(rc, type == 0 ? "delete" : "save", key, true))
            return;
    }
}

void KeyValueStore::deleteValueForKey(const std::string& key)
{
    writeValue(key, 0, Variant());
}

std::vector<std::string> KeyValueStore::getAllKeys()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    std::vector<std::string> keys;
    if (!m_db)
        return keys;
    int rc = SQLITE_OK;
    {
        StatementUse use(m_db->keys);
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(use.get(), 0);
            const int size = sqlite3_column_bytes(use.get(), 0);
            keys.emplace_back(bytes ? static_cast<const char*>(bytes) : "", bytes ? size : 0);
        }
    }
    if (rc != SQLITE_DONE)
        recoverLocked(rc, "list", "", false);
    return keys;
}

bool KeyValueStore::checkIntegrity()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    if (!m_db)
        return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db->handle, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    bool ok = false;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok" &&
             sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    return ok;
}

bool KeyValueStore::handleFailure(int rc, const char* action, const std::string& key, const std::string& reasonGiven)
{
    if (isDamage(rc) && m_db && !m_db->inMemory) {
        // openLocked logs the one line about moving the file aside.
        openLocked(m_path);
        return m_db != nullptr;
    }
    if (StorageFailure::isDiskRefusal(rc) && m_db && !m_db->inMemory) {
        // The disk refuses (full, read-only, failing): go on with a copy of the store in memory,
        // so this set and the rest of the run work and the file keeps what it had.
        const std::string reason = reasonGiven.empty() ? sqlite3_errmsg(m_db->handle) : reasonGiven;
        std::unique_ptr<Database> memory;
        if (Database::adoptMemory(StorageFailure::copyIntoMemory(m_db->handle), memory)) {
            m_db = std::move(memory);
            log("KeyValueStore: cannot %s key \"%s\" into %s (%s); this run goes on in memory, the file "
                "keeps what it has",
                action, printableKey(key).c_str(), m_path.c_str(), reason.c_str());
            StorageFailure::report(StorageFailure::Problem::CannotWrite, kStoreName,
                                   "cannot " + std::string(action) + " into " + m_path + " (" + reason + ")");
            return true;
        }
    }
    log("KeyValueStore: cannot %s key \"%s\": %s", action, printableKey(key).c_str(),
        !reasonGiven.empty() ? reasonGiven.c_str() : m_db ? sqlite3_errmsg(m_db->handle) : sqlite3_errstr(rc));
    return false;
}

bool KeyValueStore::recoverLocked(int rc, const char* action, const std::string& key, bool isWrite)
{
    const bool inTransaction = m_transactionDepth > 0 && !m_transactionFailed;
    const bool replacesStore = isDamage(rc) || StorageFailure::isDiskRefusal(rc);
    if (!inTransaction || !(isWrite || replacesStore))
        return handleFailure(rc, action, key);
    // The transaction's writes so far go to whatever store takes over (a fresh file, memory),
    // and a store that is copied into memory is copied as it was before the transaction.
    const std::string reason = m_db ? sqlite3_errmsg(m_db->handle) : sqlite3_errstr(rc);
    rollbackDatabaseLocked();
    if (!handleFailure(rc, action, key, reason)) {
        failTransactionLocked("a write inside it failed");
        return false;
    }
    return resumeTransactionLocked();
}

bool KeyValueStore::inTransaction() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_transactionDepth > 0;
}

void KeyValueStore::rollbackDatabaseLocked()
{
    if (m_db && sqlite3_get_autocommit(m_db->handle) == 0)
        sqlite3_exec(m_db->handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

void KeyValueStore::failTransactionLocked(const char* why)
{
    if (!m_transactionFailed)
        log("KeyValueStore: a transaction of %zu write(s) is undone: %s", m_pending.size(), why);
    rollbackDatabaseLocked();
    m_transactionFailed = true;
    m_pending.clear();
}

bool KeyValueStore::resumeTransactionLocked()
{
    if (!m_db) {
        failTransactionLocked("no store is open");
        return false;
    }
    int rc = sqlite3_exec(m_db->handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < m_pending.size(); ++i) {
        rc = stepWrite(m_pending[i]);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK)
        return true;
    log("KeyValueStore: cannot take up a transaction again: %s", sqlite3_errmsg(m_db->handle));
    failTransactionLocked("it could not be made again");
    return false;
}

void KeyValueStore::beginTransaction()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_transactionDepth++ > 0)
        return;
    m_transactionFailed = false;
    m_pending.clear();
    ensureOpen();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_db) {
            failTransactionLocked("no store is open");
            return;
        }
        const int rc = sqlite3_exec(m_db->handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if (!handleFailure(rc, "begin a transaction in", "")) {
            failTransactionLocked("it could not begin");
            return;
        }
    }
    failTransactionLocked("it could not begin");
}

bool KeyValueStore::endTransaction(bool commit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_transactionDepth == 0)
        return false;
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        if (!commit)
            failTransactionLocked("an inner part of it was not committed");
        return !m_transactionFailed;
    }
    // The depth stays 1 until the end, so that a failing commit is recovered as a transaction.
    bool committed = false;
    if (!commit || m_transactionFailed) {
        rollbackDatabaseLocked();
    } else {
        for (int attempt = 0; attempt < 2 && m_db && !m_transactionFailed; ++attempt) {
            const int rc = sqlite3_exec(m_db->handle, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                committed = true;
                break;
            }
            if (!recoverLocked(rc, "commit", "", true))
                break;
        }
        if (!committed)
            rollbackDatabaseLocked();
    }
    m_transactionDepth = 0;
    m_transactionFailed = false;
    m_pending.clear();
    return committed;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : m_store(store)
{
    m_store.beginTransaction();
}

KeyValueStore::Transaction::~Transaction()
{
    if (m_open)
        m_store.endTransaction(false);
}

bool KeyValueStore::Transaction::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    return m_store.endTransaction(true);
}

} // namespace engine
