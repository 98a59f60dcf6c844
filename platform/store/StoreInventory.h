#pragma once

#include "store/StoreAssets.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace store {

enum class StoreError {
    None,
    // The item id was not declared as a currency or a good.
    UnknownItem,
    // A take larger than the balance.
    InsufficientBalance,
    // An amount of 0 or less.
    InvalidAmount,
    // The balance would leave the int range.
    Overflow,
    // The database could not be opened or written.
    Storage,
};

// A short English name of the error for log lines ("unknown item").
const char* toString(StoreError error);

struct [[nodiscard]] StoreResult {
    StoreError error = StoreError::None;
    // The balance after the operation (unchanged on failure; 0 when unknown).
    int balance = 0;

    bool ok() const { return error == StoreError::None; }
};

// What the store is started with besides its assets: the custom secret it shares with the game
// (kept in memory only, never logged) and the market's settings: the public key that purchase
// signatures are checked with and whether purchases are test purchases.
struct StoreSettings {
    std::string customSecret;
    std::string androidPublicKey;
    bool testPurchases = false;
};

// The billing store's inventory: balances of the declared virtual currencies and goods, kept in
// an SQLite database of its own in the data directory (apart from the game's key-value store)
// and written through on every change inside a transaction, so a killed process keeps either the
// old or the new balance. Failures are results, never exceptions: taking more than the balance
// or naming an undeclared item changes nothing. A disk that refuses (read-only, full) leaves the
// file as it is: the balances go on in memory for the run and StorageFailure::report tells the
// game. Main thread only.
class StoreInventory {
public:
    static constexpr const char* kDefaultFileName = "StoreInventory.sqlite";

    static StoreInventory& getInstance();

    StoreInventory();
    ~StoreInventory();
    StoreInventory(const StoreInventory&) = delete;
    StoreInventory& operator=(const StoreInventory&) = delete;

    // Opens (creating when needed) the database at the path, closing any open one. A file that
    // is not a usable database is moved aside with a ".corrupt-<n>" suffix and a fresh one is
    // started (one log line; reported to StorageFailure as set aside, store "inventory"). False
    // when no database could be opened at all (reported as one that cannot be opened).
    bool open(const std::string& databasePath);
    void close();
    bool isOpen() const { return m_database != nullptr; }
    // The open database's path ("" when closed).
    const std::string& getPath() const { return m_path; }

    // Takes the start-up settings, replacing earlier ones.
    void configure(StoreSettings settings) { m_settings = std::move(settings); }
    const StoreSettings& getSettings() const { return m_settings; }

    // Declares the assets; replaces earlier declarations. Ids must be unique and not empty:
    // a faulty declaration is logged and refused (false, the earlier declarations stay).
    bool initialize(const StoreAssets& assets);
    const StoreAssets& getAssets() const { return m_assets; }
    // True for the item id of a declared currency or good.
    bool isDeclared(const std::string& itemId) const;

    // Gives amount (> 0) pieces of the item.
    StoreResult give(const std::string& itemId, int amount);
    // Takes amount (> 0) pieces; refuses when the balance is smaller.
    StoreResult take(const std::string& itemId, int amount);
    // The balance (0 for an item never given).
    StoreResult balance(const std::string& itemId);
    // Gives every (item, amount > 0) of `gifts` together with the receipt `receipt`, in one
    // transaction, unless that receipt was given before: a payment that a restarted run makes
    // again (a kill came before the rest of the game's state moved on) is paid once. Sets
    // `alreadyGiven` accordingly. The result is the last gift's (or the error that stopped all
    // of them: nothing is given then). No gifts at all just records the receipt. A disk that
    // refuses the write goes on in memory, as give does.
    StoreResult giveOnce(const std::vector<std::pair<std::string, int>>& gifts, const std::string& receipt,
                         bool& alreadyGiven);
    // Takes amount (> 0) pieces of the item together with the receipt, in one transaction, unless
    // that receipt was recorded before (then nothing is taken and `alreadyTaken` is set). Refuses
    // when the balance is smaller. As giveOnce otherwise.
    StoreResult takeOnce(const std::string& itemId, int amount, const std::string& receipt, bool& alreadyTaken);
    // True when a giveOnce or takeOnce with this receipt has been made (false when the database
    // cannot be read).
    bool hasReceipt(const std::string& receipt);

private:
    // Opens the default database (writable directory + kDefaultFileName) when none is open.
    bool ensureOpen();
    // SQLITE_OK or the primary SQLite result code of the failure.
    int openAt(const std::string& databasePath);
    bool readBalance(const std::string& itemId, std::int64_t& balance);
    bool writeBalance(const std::string& itemId, std::int64_t balance);
    StoreResult change(const std::string& itemId, std::int64_t delta);
    StoreResult changeOnce(const std::string& itemId, std::int64_t delta);
    // The changes (signed amounts, none 0) with their receipt, once per receipt; a disk that
    // refuses goes on in memory.
    StoreResult changeOnceRecorded(const std::vector<std::pair<std::string, int>>& changes, const std::string& receipt,
                                   bool& alreadyDone);
    StoreResult changeOnceNow(const std::vector<std::pair<std::string, int>>& changes, const std::string& receipt,
                              bool& alreadyDone);
    // After a write the disk refused: the balances go on in memory (StorageFailure::report).
    bool continueInMemory();

    sqlite3* m_database = nullptr;
    // The balances are a copy in memory: the file refused writes (read-only, full disk).
    bool m_inMemory = false;
    std::string m_path;
    StoreAssets m_assets;
    StoreSettings m_settings;
    std::map<std::string, bool> m_declared;
};

} // namespace store
