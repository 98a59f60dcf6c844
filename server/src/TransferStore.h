#pragma once

#include "ArchiveCipher.h"
#include "SealingGate.h"
#include "ServerConfig.h"
#include "UploadSealer.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace server {

// The data-transfer storage: uploaded archives in files below the data directory, indexed in
// SQLite (docs/transfer-server.md describes the format).
//
// A transfer is pending after its upload and fetched once its archive has been downloaded. A
// DELETE on a pending transfer cancels it (the source device gives up); on a fetched one it
// finishes it (the target device has imported the save), after which every further request gets
// kTransferTakenOver. Uploads older than the retention period answer kTransferExpired and are
// swept; the index keeps finished and expired transfers for the tombstone period.
//
// Ids, keys and paths come from the secure generator. The key is the archive's zip password and
// is not stored; nothing here logs an id, a key or a path. Archives are stored encrypted under the
// server's archive key (ArchiveCipher) and decrypted only to be sent; archives stored before the
// server had that key are encrypted at the next start and read as they are until then. Uploads
// are sealed a few at a time (SealingGate). Every public function may be called from any thread
// (one lock around the index).
class TransferStore {
public:
    static constexpr std::size_t kIdLength = 12;
    static constexpr std::size_t kKeyLength = 10;
    // Letters and digits that cannot be confused with one another when read off a screen.
    static constexpr const char* kIdAlphabet = "23456789abcdefghjkmnpqrstuvwxyz";
    static constexpr const char* kKeyAlphabet = "0123456789";

    struct UploadAnswer {
        int errorCode = 0;
        std::string id;
        std::string key;
    };
    struct LookUpAnswer {
        int errorCode = 0;
        std::string path; // "<2 hex>/<30 hex>": the download address is "/uploads/" + path + ".zip"
    };

    explicit TransferStore(const ServerConfig& config);
    ~TransferStore();

    TransferStore(const TransferStore&) = delete;
    TransferStore& operator=(const TransferStore&) = delete;

    // Creates the storage directories and the index, removes what an interrupted run left behind
    // and sweeps. False (logged) when the storage cannot be used.
    [[nodiscard]] bool open();

    // Seals and stores an uploaded save archive under a fresh id and key; kTransferBusy when too
    // many uploads are being sealed already.
    UploadAnswer upload(const std::string& archive);
    // The archive's path of a pending or fetched transfer. The id is matched without regard to
    // the case of its letters (phone keyboards capitalise the first one).
    LookUpAnswer lookUp(const std::string& id);
    // The archive of a pending or fetched transfer as the game reads it, by its path without
    // ".zip"; marks the transfer fetched. nullopt for anything else, and for an archive that does
    // not decrypt (logged).
    std::optional<std::vector<unsigned char>> download(const std::string& path);
    // Cancels a pending transfer or finishes a fetched one (kTransferOk); kTransferTakenOver once
    // finished; kTransferOk for an expired one too, so that the source device is released.
    int remove(const std::string& id);

    // Expires uploads past the retention period and forgets transfers past the tombstone period.
    // Returns how many uploads were expired.
    std::size_t sweep();

    // The form of ids and paths this store hands out.
    static bool isWellFormedId(const std::string& id);
    static bool isWellFormedPath(const std::string& path);

private:
    enum State { Pending = 0, Fetched = 1, Finished = 2, Expired = 3 };
    struct Row {
        std::string id;
        std::string path;
        int state = Pending;
        std::int64_t createdAt = 0;
    };
    enum class Found { Yes, No, Error };

    // All below: the caller holds m_mutex.
    bool exec(const char* sql);
    int codeForError() const;
    Found findById(const std::string& id, Row& row);
    Found findByPath(const std::string& path, Row& row);
    bool setState(const std::string& id, int state);
    bool deleteRow(const std::string& id);
    bool isPastRetention(const Row& row, std::int64_t now) const;
    bool expire(Row& row);
    void maybeSweep(std::int64_t now);
    std::size_t sweepAt(std::int64_t now);
    void removeLeftovers();

    std::string archiveFile(const std::string& path) const;
    // Encrypts bytes into a fresh file in incoming/ and renames it to target, creating its fan-out
    // directory; false (logged) on failure, leaving nothing behind.
    bool storeEncrypted(const std::vector<unsigned char>& bytes, const std::string& target);
    bool writeArchive(const std::string& path, const std::vector<unsigned char>& bytes);
    // The stored file's content as the game reads it; false when it cannot be read or decrypted.
    bool readArchive(const std::string& path, std::vector<unsigned char>& bytes) const;
    // Encrypts archives stored before the server had its archive key. Returns how many.
    std::size_t encryptPlainArchives(const std::vector<std::string>& paths);
    void removeArchive(const std::string& path);

    ServerConfig m_config;
    UploadSealer m_sealer;
    SealingGate m_gate;
    bool m_hasArchiveKey = false; // the configured key parses
    ArchiveCipher m_cipher;
    std::string m_uploadsDirectory;
    std::string m_incomingDirectory;
    std::string m_indexPath;

    std::mutex m_mutex;
    // Held from making a fan-out directory to moving an upload into it, and from removing an
    // upload to removing its emptied directory: a finish emptying the directory between an
    // upload's two steps made that upload fail.
    std::mutex m_fanOutMutex;
    sqlite3* m_db = nullptr;
    int m_lastError = 0; // SQLite's primary result code of the last failed call
    std::int64_t m_lastSweep = 0;
};

} // namespace server
