#pragma once

#include "engine/core/Variant.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The persistent store of the player's settings and progress: typed values under byte-string
// keys (a key may hold any bytes, a leading 0x08 included), in one SQLite database.
//
// Every set is written through as its own transaction before it returns, so a process killed at
// any moment keeps every set that had returned and never leaves a torn store. A database that
// cannot be read (not a database, damaged, foreign schema) is moved aside as
// "<path>.corrupt-<n>" together with its -wal/-shm files, one line is logged, and a fresh store
// is started in its place (reported to StorageFailure as set aside). Should even that fail, the
// store lives in memory for this run (reported as one that cannot be opened).
// A disk that refuses (a read-only place, a full disk, an I/O error) is not damage: the file is
// left as it is, the store goes on with an in-memory copy of everything in it (read at open, or
// copied at the first refused write), and StorageFailure::report tells the game.
//
// A value read as another type than it was stored with is converted: integers, reals and bools
// print as decimal text ("true"/"false" for bools), text is parsed for its leading number, numbers
// are true when not zero and text is false when empty, "0" or "false".
//
// Several sets and deletes that belong together (one game action) go into a Transaction: they
// reach the file all at once when it commits, or not at all. Until then the file holds none of
// them (another connection reads the store as it was, and a process killed before the commit
// leaves it as it was), while reads through this store already see them.
//
// Thread safe (one internal lock), though the game uses it from the main thread.
class KeyValueStore {
public:
    // A scoped transaction over every set and delete made through the store while it is open:
    //
    //     KeyValueStore::Transaction planting;
    //     store.setIntegerForKey("field1_seed", 3);
    //     store.setStringForKey("field1_update_time", "1798020000");
    //     planting.commit();
    //
    // Leaving the scope without commit() rolls everything back. One opened while another is open
    // joins it: only the outermost commit writes, and an inner one that ends without committing
    // (or any set or delete inside that fails) undoes the whole, which then ignores further sets
    // and deletes and reports false from commit(). A disk that refuses (at a set or at the
    // commit) moves the store to memory as described above, with the whole transaction in it;
    // the file then keeps what it had before the transaction began.
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store = KeyValueStore::getInstance());
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // True when the writes are in the store (for an inner transaction: when the whole is
        // still good). A second call does nothing and returns false.
        bool commit();

    private:
        KeyValueStore& m_store;
        bool m_open = true;
    };

    static KeyValueStore& getInstance();

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the database, closing any open one. Without a call, the first use opens
    // FileUtils::getWritablePath() + "UserDefault.sqlite". False when the file could not be used
    // (the store then runs in memory); a damaged file that was replaced by a fresh one is true.
    bool open(const std::string& databasePath);
    void close();
    // The database file in use; "" while closed.
    std::string getPath() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // The value as it was stored: a bool, an integer (64-bit), a double or text; a null Variant
    // for a missing key. For dumps and tools.
    Variant getValueForKey(const std::string& key);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Every key, sorted bytewise. For dumps and tools.
    std::vector<std::string> getAllKeys();

    // Runs SQLite's full integrity check on the open database; true when it reports "ok".
    bool checkIntegrity();

    // True while a Transaction is open.
    bool inTransaction() const;

private:
    struct Database;
    // A set (a typed value) or a delete made inside the open transaction, kept so that the
    // transaction can be made again on a store that replaced the one it began on.
    struct PendingWrite {
        std::string key;
        int type = 0; // 0 for a delete
        Variant value;
    };

    void ensureOpen();
    bool openLocked(const std::string& path);
    void closeLocked();
    void writeValue(const std::string& key, int type, const Variant& value);
    // Runs one set or delete on the open database; the SQLite result (SQLITE_DONE when done).
    int stepWrite(const PendingWrite& write);
    // Deals with a failed statement: a damaged file is replaced (true: worth retrying), anything
    // else is logged (false).
    bool handleFailure(int rc, const char* action, const std::string& key, const std::string& reason = "");
    // handleFailure inside an open transaction as well: a store that was replaced takes the
    // transaction's writes so far again; a write that cannot be made undoes the transaction.
    bool recoverLocked(int rc, const char* action, const std::string& key, bool isWrite);

    void beginTransaction();
    bool endTransaction(bool commit);
    // BEGIN on the current database and the pending writes again; false (transaction undone)
    // when that fails.
    bool resumeTransactionLocked();
    // Undoes the open transaction at once; later writes inside it are ignored.
    void failTransactionLocked(const char* why);
    void rollbackDatabaseLocked();

    mutable std::mutex m_mutex;
    std::unique_ptr<Database> m_db;
    std::string m_path;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    std::vector<PendingWrite> m_pending;
};

} // namespace engine
