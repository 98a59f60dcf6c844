/*
 * Keeps item balances and receipts in an SQLite file and changes them through a chain of small
 * steps. A public call checks its item and amount, makes sure a database is open, then reads,
 * checks and writes inside one transaction. The plain and the receipt-bound paths both try once
 * and, on a storage error, ask continueInMemory whether to repeat the work on an in-memory copy.
 * Both attempts go through m_database, so swapping that handle is enough to redirect later reads
 * and writes. Items must be declared through initialize before their balances can be read or
 * changed, while the database opens itself on first use.
 */
#include "store/StoreInventory.h"

#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>
#include <engine/io/StorageFailure.h>

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <set>
#include <sys/stat.h>

namespace store {

namespace {

// Any stat failure counts as absent, including a path that may not be searched, and a directory
// counts as present.
bool fileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves the object empty, so callers test it with operator bool before
    // binding. The error stays readable on the connection.
    Statement(sqlite3* database, const char* sql)
    {
        if (sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    // Finalising a null statement does nothing in SQLite, so an empty object needs no special
    // case.
    ~Statement() { sqlite3_finalize(m_statement); }
    // A copy would finalise the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// How the inventory names itself in StorageFailure reports.
constexpr const char* kStoreName = "inventory";

// Only reports the failure to the game; the log line is written separately by open.
void cannotOpen(const std::string& databasePath, const std::string& reason)
{
    engine::StorageFailure::report(engine::StorageFailure::Problem::CannotOpen, kStoreName,
                                   "the store inventory " + databasePath + " cannot be opened (" + reason + ")");
}

// Reduces the outcome to success or failure. A caller that needs the cause must read
// sqlite3_errcode or sqlite3_errmsg before making another call on the same connection.
bool execute(sqlite3* database, const char* sql)
{
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Checks that the file is a database this inventory can use, creating the table when needed.
// SQLITE_OK, or the primary result code of the first failure.
int prepareSchema(sqlite3* database)
{
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        // Extended result codes carry the primary code in their low byte, and open compares
        // primary codes only. For example 1544 (6 * 256 + 8) becomes 8, SQLITE_READONLY.
        if (const int rc = sqlite3_exec(database, pragma, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return rc & 0xff;
    }
    {
        Statement check(database, "PRAGMA quick_check");
        if (!check)
            return sqlite3_errcode(database) & 0xff;
        if (sqlite3_step(check.get()) != SQLITE_ROW)
            return sqlite3_errcode(database) & 0xff;
        // quick_check can run without an SQL error and still find damage, which it describes in
        // its rows; a sound file gives the single row "ok". Any other text is turned into
        // SQLITE_CORRUPT so that open treats the file as damaged.
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok")
            return SQLITE_CORRUPT;
    }
    // Both tables are created only when absent, so existing balances and receipts are kept and
    // running this on every open is harmless.
    const int rc = sqlite3_exec(database,
                                "CREATE TABLE IF NOT EXISTS balances ("
                                "item_id TEXT PRIMARY KEY NOT NULL, balance INTEGER NOT NULL);"
                                "CREATE TABLE IF NOT EXISTS receipts (id TEXT PRIMARY KEY NOT NULL)",
                                nullptr, nullptr, nullptr);
    return rc & 0xff;
}

} // namespace

const char* toString(StoreError error)
{
    switch (error) {
    case StoreError::None: return "no error";
    case StoreError::UnknownItem: return "unknown item";
    case StoreError::InsufficientBalance: return "insufficient balance";
    case StoreError::InvalidAmount: return "invalid amount";
    case StoreError::Overflow: return "balance overflow";
    case StoreError::Storage: return "storage error";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown error";
}

// Built on the first call and destroyed at normal program exit, which closes the database.
StoreInventory& StoreInventory::getInstance()
{
    static StoreInventory instance;
    return instance;
}

// Starts closed: no file is touched until open is called or an operation needs the database.
StoreInventory::StoreInventory() = default;

StoreInventory::~StoreInventory()
{
    close();
}

// Tries the file first, then picks one of three ways out by result code: memory for a refusing
// disk, failure with the file left alone, or a fresh file for a damaged one. The previous database
// is closed before anything else, so a failed open leaves the inventory closed rather than on the
// old path.
bool StoreInventory::open(const std::string& databasePath)
{
    close();
    const int rc = openAt(databasePath);
    if (rc == SQLITE_OK)
        return true;
    // SQLite can hand back a handle even when opening fails, and the schema check fails with one
    // open. Without this close, isOpen would be true for an unusable database.
    close();
    // A folder that is there but takes no writes (a missing one is a wrong path, not a refusal).
    const std::string folder = databasePath.substr(0, databasePath.find_last_of('/') + 1);
    // With no slash in the path, npos + 1 wraps to 0 and the folder is empty, which stands for the
    // current directory. "data/a.sqlite" gives "data/".
    struct stat folderStatus {};
    const bool folderExists = ::stat(folder.empty() ? "." : folder.c_str(), &folderStatus) == 0 &&
                              S_ISDIR(folderStatus.st_mode);
    if (engine::StorageFailure::isDiskRefusal(rc) && (fileExists(databasePath) || folderExists)) {
        // Read-only or out of space: the balances are fine and stay untouched on disk; this run
        // goes on with them in memory.
        std::string reason;
        sqlite3* memory = fileExists(databasePath) ? engine::StorageFailure::loadIntoMemory(databasePath, reason)
                                                   : engine::StorageFailure::copyIntoMemory(nullptr);
        // An empty database is substituted only when there was no file. If an existing file cannot
        // be loaded, memory stays null and the open fails below, so stored balances are not
        // silently replaced by zeros.
        if (!memory && !fileExists(databasePath))
            sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The copy passes the same check as a file and gains any table it lacks. m_path keeps the
        // path of the file although the handle no longer writes to it.
        if (memory && prepareSchema(memory) == SQLITE_OK) {
            m_database = memory;
            m_path = databasePath;
            m_inMemory = true;
            engine::log("store: the inventory %s cannot be written (%s); this run keeps the balances in memory",
                        databasePath.c_str(), sqlite3_errstr(rc));
            engine::StorageFailure::report(engine::StorageFailure::Problem::CannotWrite, kStoreName,
                                           "the store inventory " + databasePath + " cannot be written (" +
                                               sqlite3_errstr(rc) + ")");
            return true;
        }
        if (memory)
            sqlite3_close(memory);
    }
    // Only the two codes that mean damage may lead to the rename below. A refusing disk whose
    // contents could not be taken into memory also ends here.
    if (rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT) {
        // Busy: the balances may be fine, so they are left alone.
        engine::log("store: cannot open the inventory %s: %s", databasePath.c_str(), sqlite3_errstr(rc));
        cannotOpen(databasePath, sqlite3_errstr(rc));
        return false;
    }

    // Not a usable database: keep it for inspection and start again.
    std::string aside;
    // Takes the first free number, because rename can replace an existing file on POSIX systems.
    // With ".corrupt-1" present, the new copy becomes ".corrupt-2".
    for (int n = 1;; ++n) {
        aside = databasePath + ".corrupt-" + std::to_string(n);
        if (!fileExists(aside))
            break;
    }
    if (std::rename(databasePath.c_str(), aside.c_str()) != 0) {
        engine::log("store: cannot open the inventory %s and cannot move it aside", databasePath.c_str());
        cannotOpen(databasePath, "damaged, and it cannot be moved aside");
        return false;
    }
    // These companion files go with the database that was just moved, and the new one will use the
    // same names. A failure is ignored, since they may not exist.
    std::remove((databasePath + "-wal").c_str());
    std::remove((databasePath + "-shm").c_str());
    engine::log("store: the inventory %s was damaged; moved it to %s and started a new one",
                databasePath.c_str(), aside.c_str());
    if (openAt(databasePath) == SQLITE_OK) {
        engine::StorageFailure::report(engine::StorageFailure::Problem::SetAside, kStoreName,
                                       "the store inventory " + databasePath + " was damaged and was moved to " +
                                           aside);
        return true;
    }
    close();
    engine::log("store: cannot create the inventory %s", databasePath.c_str());
    cannotOpen(databasePath, "damaged, and a new one cannot be created");
    return false;
}

// On failure m_database may still hold a handle, so the caller has to call close. m_path is set
// only once the schema is ready.
int StoreInventory::openAt(const std::string& databasePath)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (const int rc = sqlite3_open_v2(databasePath.c_str(), &m_database, flags, nullptr); rc != SQLITE_OK)
        return rc & 0xff;
    // Set before the schema work, so that its statements too wait up to 2000 ms for another
    // connection's lock instead of failing at once as busy.
    sqlite3_busy_timeout(m_database, 2000);
    if (const int rc = prepareSchema(m_database); rc != SQLITE_OK)
        return rc;
    m_path = databasePath;
    return SQLITE_OK;
}

// May be called repeatedly or when nothing is open. While m_inMemory is set, the handle holds the
// only copy of this run's changes, and closing it discards them.
void StoreInventory::close()
{
    if (m_database)
        sqlite3_close_v2(m_database);
    m_database = nullptr;
    m_path.clear();
    m_inMemory = false;
}

// After an explicit close, the next operation opens the default path, not the one used before. A
// failed open is tried again on the next call.
bool StoreInventory::ensureOpen()
{
    if (m_database)
        return true;
    return open(engine::FileUtils::getInstance().getWritablePath() + kDefaultFileName);
}

// Everything is checked against local containers and the members are assigned only at the end, so
// a refusal halfway through leaves the earlier declarations whole. The order of the loops matters:
// packs and categories look up ids that the currency and good loops have put in declared.
bool StoreInventory::initialize(const StoreAssets& assets)
{
    std::map<std::string, bool> declared;
    std::set<std::string> seen;
    // One set serves currencies, goods and packs, so an id used by a currency cannot be used again
    // by a pack.
    auto claim = [&](const std::string& itemId, const char* kind) {
        if (itemId.empty() || !seen.insert(itemId).second) {
            engine::log("store: refusing the asset declarations: %s id \"%s\" is empty or used twice", kind,
                        itemId.c_str());
            return false;
        }
        return true;
    };
    for (const VirtualCurrency& currency : assets.currencies) {
        if (!claim(currency.itemId, "currency"))
            return false;
        declared[currency.itemId] = true;
    }
    for (const VirtualGood& good : assets.goods) {
        if (!claim(good.itemId, "good"))
            return false;
        declared[good.itemId] = true;
    }
    // Pack ids are claimed but not added to declared: a pack has no balance of its own, and giving
    // its id returns UnknownItem.
    for (const CurrencyPack& pack : assets.currencyPacks) {
        if (!claim(pack.itemId, "currency pack"))
            return false;
        if (!declared.count(pack.currencyItemId) || pack.amount <= 0) {
            engine::log("store: refusing the asset declarations: pack \"%s\" credits no declared currency",
                        pack.itemId.c_str());
            return false;
        }
    }
    for (const VirtualCategory& category : assets.categories) {
        for (const std::string& itemId : category.goodItemIds) {
            if (!declared.count(itemId)) {
                engine::log("store: refusing the asset declarations: category \"%s\" names unknown item \"%s\"",
                            category.name.c_str(), itemId.c_str());
                return false;
            }
        }
    }
    m_assets = assets;
    m_declared = std::move(declared);
    return true;
}

bool StoreInventory::isDeclared(const std::string& itemId) const
{
    // Only the presence of the key counts; the mapped bool is not read.
    return m_declared.count(itemId) != 0;
}

// A missing row is a success with balance 0, which lets the first gift start from nothing. False
// means that the query itself failed. Needs an open database.
bool StoreInventory::readBalance(const std::string& itemId, std::int64_t& balance)
{
    Statement query(m_database, "SELECT balance FROM balances WHERE item_id = ?1");
    if (!query)
        return false;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, and the explicit length is in
    // bytes.
    sqlite3_bind_text(query.get(), 1, itemId.data(), static_cast<int>(itemId.size()), SQLITE_TRANSIENT);
    const int step = sqlite3_step(query.get());
    if (step == SQLITE_ROW) {
        balance = sqlite3_column_int64(query.get(), 0);
        return true;
    }
    balance = 0;
    return step == SQLITE_DONE;
}

// Stores an absolute balance, not a difference. The caller must have read the old value in the
// same write transaction, or a change made in between would be lost.
bool StoreInventory::writeBalance(const std::string& itemId, std::int64_t balance)
{
    Statement update(m_database, "INSERT INTO balances (item_id, balance) VALUES (?1, ?2) "
                                 "ON CONFLICT(item_id) DO UPDATE SET balance = excluded.balance");
    if (!update)
        return false;
    sqlite3_bind_text(update.get(), 1, itemId.data(), static_cast<int>(itemId.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(update.get(), 2, balance);
    return sqlite3_step(update.get()) == SQLITE_DONE;
}

StoreResult StoreInventory::give(const std::string& itemId, int amount)
{
    if (amount <= 0)
        return {StoreError::InvalidAmount, 0};
    return change(itemId, amount);
}

StoreResult StoreInventory::take(const std::string& itemId, int amount)
{
    if (amount <= 0)
        return {StoreError::InvalidAmount, 0};
    // The sign is what makes this a take: change(itemId, -5) lowers the balance by 5.
    return change(itemId, -static_cast<std::int64_t>(amount));
}

StoreResult StoreInventory::balance(const std::string& itemId)
{
    if (!isDeclared(itemId))
        return {StoreError::UnknownItem, 0};
    if (!ensureOpen())
        return {StoreError::Storage, 0};
    std::int64_t value = 0;
    if (!readBalance(itemId, value)) {
        engine::log("store: cannot read the balance of %s: %s", itemId.c_str(), sqlite3_errmsg(m_database));
        return {StoreError::Storage, 0};
    }
    // The change methods store only values from 0 to INT_MAX, so those fit the int result.
    return {StoreError::None, static_cast<int>(value)};
}

// Returns true only when the handle has been swapped and the caller should repeat its change. It
// reads the connection's latest error, so no other SQLite call may come between the failed write
// and this one. When it returns false after a failed copy, the file's connection stays in use.
bool StoreInventory::continueInMemory()
{
    if (m_inMemory || !m_database || !engine::StorageFailure::isDiskRefusal(sqlite3_errcode(m_database)))
        return false;
    // Copied as text because the ROLLBACK that follows replaces the connection's error message.
    const std::string reason = sqlite3_errmsg(m_database);
    // Drops the unfinished change before copying, so that the retry applies it once: with 10
    // stored and a refused gift of 5, the copy holds 10 and the retry makes 15. If no transaction
    // is open, the statement fails without effect.
    execute(m_database, "ROLLBACK");
    sqlite3* memory = engine::StorageFailure::copyIntoMemory(m_database);
    if (!memory || prepareSchema(memory) != SQLITE_OK) {
        if (memory)
            sqlite3_close(memory);
        return false;
    }
    // Saved first because close clears m_path.
    const std::string path = m_path;
    close();
    m_database = memory;
    m_path = path;
    m_inMemory = true;
    engine::log("store: cannot write the inventory %s (%s); this run keeps the balances in memory", path.c_str(),
                reason.c_str());
    engine::StorageFailure::report(engine::StorageFailure::Problem::CannotWrite, kStoreName,
                                   "cannot write the store inventory " + path + " (" + reason + ")");
    return true;
}

// At most one retry is made, since continueInMemory refuses once the balances are already in
// memory.
StoreResult StoreInventory::change(const std::string& itemId, std::int64_t delta)
{
    const StoreResult result = changeOnce(itemId, delta);
    // A disk that refuses the write: the same change again on the balances kept in memory.
    if (result.error == StoreError::Storage && continueInMemory())
        return changeOnce(itemId, delta);
    return result;
}

StoreResult StoreInventory::changeOnce(const std::string& itemId, std::int64_t delta)
{
    if (!isDeclared(itemId))
        return {StoreError::UnknownItem, 0};
    if (!ensureOpen())
        return {StoreError::Storage, 0};
    // IMMEDIATE takes the write lock before the balance is read, so another connection cannot
    // change it between the read and the write.
    if (!execute(m_database, "BEGIN IMMEDIATE")) {
        engine::log("store: cannot change %s: %s", itemId.c_str(), sqlite3_errmsg(m_database));
        return {StoreError::Storage, 0};
    }
    std::int64_t current = 0;
    if (!readBalance(itemId, current)) {
        execute(m_database, "ROLLBACK");
        return {StoreError::Storage, 0};
    }
    // The sum is made in 64 bits, so leaving the int range shows as a plain comparison: 2147483647
    // + 1 is 2147483648 and is refused. Taking 5 from 3 gives -2 and returns InsufficientBalance
    // with balance 3.
    const std::int64_t next = current + delta;
    const int unchanged = static_cast<int>(current);
    if (next < 0) {
        execute(m_database, "ROLLBACK");
        return {StoreError::InsufficientBalance, unchanged};
    }
    if (next > INT_MAX) {
        execute(m_database, "ROLLBACK");
        return {StoreError::Overflow, unchanged};
    }
    // COMMIT is attempted only after a successful write, and the new balance is returned only once
    // the commit has succeeded.
    if (!writeBalance(itemId, next) || !execute(m_database, "COMMIT")) {
        engine::log("store: cannot write the balance of %s: %s", itemId.c_str(), sqlite3_errmsg(m_database));
        // The rollback is left to the caller, so that the failure's result code stays readable.
        if (m_inMemory || !engine::StorageFailure::isDiskRefusal(sqlite3_errcode(m_database)))
            execute(m_database, "ROLLBACK");
        return {StoreError::Storage, unchanged};
    }
    return {StoreError::None, static_cast<int>(next)};
}

// Requires positive amounts here because changeOnceNow also accepts negative ones, which would
// turn a gift into a take. An empty receipt is refused there as InvalidAmount.
StoreResult StoreInventory::giveOnce(const std::vector<std::pair<std::string, int>>& gifts, const std::string& receipt,
                                     bool& alreadyGiven)
{
    alreadyGiven = false;
    for (const auto& [itemId, amount] : gifts) {
        if (!isDeclared(itemId))
            return {StoreError::UnknownItem, 0};
        if (amount <= 0)
            return {StoreError::InvalidAmount, 0};
    }
    return changeOnceRecorded(gifts, receipt, alreadyGiven);
}

StoreResult StoreInventory::takeOnce(const std::string& itemId, int amount, const std::string& receipt, bool& alreadyTaken)
{
    alreadyTaken = false;
    if (!isDeclared(itemId))
        return {StoreError::UnknownItem, 0};
    if (amount <= 0)
        return {StoreError::InvalidAmount, 0};
    // A take is a list of one negative change; amount is positive here, so negating it cannot
    // overflow.
    return changeOnceRecorded({{itemId, -amount}}, receipt, alreadyTaken);
}

// Opens the default database when none is open, so even this query can create the file.
bool StoreInventory::hasReceipt(const std::string& receipt)
{
    if (receipt.empty() || !ensureOpen())
        return false;
    Statement seen(m_database, "SELECT 1 FROM receipts WHERE id = ?1");
    if (!seen)
        return false;
    sqlite3_bind_text(seen.get(), 1, receipt.data(), static_cast<int>(receipt.size()), SQLITE_TRANSIENT);
    return sqlite3_step(seen.get()) == SQLITE_ROW;
}

StoreResult StoreInventory::changeOnceRecorded(const std::vector<std::pair<std::string, int>>& changes,
                                               const std::string& receipt, bool& alreadyDone)
{
    // The second attempt repeats the receipt check as well and sets alreadyDone afresh, so the
    // flag describes the attempt whose result is returned.
    const StoreResult result = changeOnceNow(changes, receipt, alreadyDone);
    // A disk that refuses the write: the same changes again on the balances kept in memory.
    if (result.error == StoreError::Storage && continueInMemory())
        return changeOnceNow(changes, receipt, alreadyDone);
    return result;
}

// Looks up the receipt, applies the changes and records the receipt in one transaction, so that
// neither the balances nor the receipt can be stored without the other. alreadyDone becomes true
// only when the receipt was found.
StoreResult StoreInventory::changeOnceNow(const std::vector<std::pair<std::string, int>>& changes,
                                          const std::string& receipt, bool& alreadyDone)
{
    alreadyDone = false;
    for (const auto& [itemId, amount] : changes) {
        if (!isDeclared(itemId))
            return {StoreError::UnknownItem, 0};
        if (amount == 0)
            return {StoreError::InvalidAmount, 0};
    }
    if (receipt.empty())
        return {StoreError::InvalidAmount, 0};
    if (!ensureOpen())
        return {StoreError::Storage, 0};
    if (!execute(m_database, "BEGIN IMMEDIATE")) {
        engine::log("store: cannot change for %s: %s", receipt.c_str(), sqlite3_errmsg(m_database));
        return {StoreError::Storage, 0};
    }
    // Ends the transaction and undoes the balances already written for earlier entries of the
    // list, so one bad entry cancels them all.
    auto fail = [&](StoreError error, int balance) {
        execute(m_database, "ROLLBACK");
        return StoreResult{error, balance};
    };
    {
        Statement seen(m_database, "SELECT 1 FROM receipts WHERE id = ?1");
        if (!seen)
            return fail(StoreError::Storage, 0);
        sqlite3_bind_text(seen.get(), 1, receipt.data(), static_cast<int>(receipt.size()), SQLITE_TRANSIENT);
        const int step = sqlite3_step(seen.get());
        if (step == SQLITE_ROW) {
            // A repeated receipt counts as success, not as an error: the caller gets None with the
            // last item's present balance and tells the cases apart by alreadyDone. The rollback
            // in fail merely releases the lock, as nothing has been written yet.
            alreadyDone = true;
            std::int64_t current = 0;
            readBalance(changes.empty() ? std::string() : changes.back().first, current);
            return fail(StoreError::None, static_cast<int>(current));
        }
        if (step != SQLITE_DONE)
            return fail(StoreError::Storage, 0);
    }
    std::int64_t next = 0;
    // Each read sees the writes made earlier in this transaction, so an item listed twice adds up:
    // from 1, the changes +2 and +5 store 3 and then 8. After the loop, next holds the last
    // entry's balance, or 0 for an empty list.
    for (const auto& [itemId, amount] : changes) {
        std::int64_t current = 0;
        if (!readBalance(itemId, current))
            return fail(StoreError::Storage, 0);
        next = current + amount;
        if (next > INT_MAX)
            return fail(StoreError::Overflow, static_cast<int>(current));
        if (next < 0)
            return fail(StoreError::InsufficientBalance, static_cast<int>(current));
        if (!writeBalance(itemId, next))
            return fail(StoreError::Storage, static_cast<int>(current));
    }
    // The receipt goes in last, under the write lock held since the lookup, so no other connection
    // can have added the same id meanwhile. The primary key would reject a duplicate in any case.
    Statement record(m_database, "INSERT INTO receipts (id) VALUES (?1)");
    if (!record)
        return fail(StoreError::Storage, 0);
    sqlite3_bind_text(record.get(), 1, receipt.data(), static_cast<int>(receipt.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(record.get()) != SQLITE_DONE || !execute(m_database, "COMMIT")) {
        engine::log("store: cannot change for %s: %s", receipt.c_str(), sqlite3_errmsg(m_database));
        // As in changeOnce: a refusing disk's rollback is left to continueInMemory, so that the
        // failure's result code stays readable.
        if (m_inMemory || !engine::StorageFailure::isDiskRefusal(sqlite3_errcode(m_database)))
            execute(m_database, "ROLLBACK");
        return {StoreError::Storage, 0};
    }
    return {StoreError::None, static_cast<int>(next)};
}

} // namespace store
