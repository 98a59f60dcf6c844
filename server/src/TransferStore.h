#pragma once

#include "ArchiveCipher.h"
#include "ClientLimiter.h"
#include "SealingGate.h"
#include "ServerConfig.h"
#include "UploadSealer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The data-transfer storage, behind which sit two implementations: SqliteTransferStore (files
// below the data directory, indexed in SQLite: one machine) and PostgresTransferStore (index,
// archives and client shares in PostgreSQL: any number of instances). docs/transfer-server.md
// describes both.
//
// A transfer is pending after its upload and fetched once its archive has been downloaded. A
// DELETE on a pending transfer cancels it (the source device gives up); on a fetched one it
// finishes it (the target device has imported the save), after which every further request gets
// kTransferTakenOver. Uploads older than the retention period answer kTransferExpired and are
// swept; the index keeps finished and expired transfers for the tombstone period.
//
// Ids, keys and paths come from the secure generator. The key is the archive's zip password and
// is not stored; nothing here logs an id, a key or a path. Archives are stored encrypted under the
// server's archive key (ArchiveCipher) and decrypted only to be sent. Uploads are sealed a few at
// a time (SealingGate). Every public function may be called from any thread.
class TransferStore {
public:
    static constexpr std::size_t kIdLength = 12;
    static constexpr std::size_t kKeyLength = 10;
    static constexpr std::size_t kPathBytes = 16;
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

    // The store the configuration names: PostgreSQL for a postgresql:// (or postgres://)
    // database URL, else SQLite in the data directory.
    static std::unique_ptr<TransferStore> create(const ServerConfig& config);
    static bool isPostgresUrl(const std::string& url);

    explicit TransferStore(const ServerConfig& config);
    virtual ~TransferStore();

    TransferStore(const TransferStore&) = delete;
    TransferStore& operator=(const TransferStore&) = delete;

    // Prepares the storage, removes what an interrupted run left behind and sweeps. False
    // (logged) when the storage cannot be used.
    [[nodiscard]] virtual bool open() = 0;

    // Seals and stores an uploaded save archive under a fresh id and key; kTransferBusy when too
    // many uploads are being sealed already. Answered 0 only once the upload is stored for good.
    virtual UploadAnswer upload(const std::string& archive) = 0;
    // The archive's path of a pending or fetched transfer. The id is matched without regard to
    // the case of its letters (phone keyboards capitalise the first one).
    virtual LookUpAnswer lookUp(const std::string& id) = 0;
    // The archive of a pending or fetched transfer as the game reads it, by its path without
    // ".zip"; marks the transfer fetched. nullopt for anything else, and for an archive that does
    // not decrypt (logged).
    virtual std::optional<std::vector<unsigned char>> download(const std::string& path) = 0;
    // Cancels a pending transfer or finishes a fetched one (kTransferOk); kTransferTakenOver once
    // finished; kTransferOk for an expired one too, so that the source device is released.
    virtual int remove(const std::string& id) = 0;

    // Expires uploads past the retention period and forgets transfers past the tombstone period.
    // Returns how many uploads were expired.
    virtual std::size_t sweep() = 0;

    // Whether `client` (its address) may make one more transfer request now, from its share
    // (ClientLimiter's rule: a burst, refilled at a rate). Here the share is this process's; a
    // store shared by several instances keeps it where they all see it.
    virtual bool admitClient(const std::string& client, double steadySeconds);

    // Whether every request waits for another machine's answer (a database server), rather
    // than being answered from this machine's files in about the time it takes to compute.
    virtual bool waitsOnNetwork() const { return false; }

    // The form of ids and paths this store hands out.
    static bool isWellFormedId(const std::string& id);
    static bool isWellFormedPath(const std::string& path);

protected:
    enum State { Pending = 0, Fetched = 1, Finished = 2, Expired = 3 };

    // A fresh key and path and the upload sealed under that key; false with answer.errorCode set
    // when the upload is refused or the server cannot seal it.
    bool sealUpload(const std::string& archive, std::string& key, std::string& path, std::vector<unsigned char>& sealed,
                    UploadAnswer& answer);
    static std::string lowerCase(const std::string& text);

    ServerConfig m_config;
    bool m_hasArchiveKey = false; // the configured key parses
    ArchiveCipher m_cipher;

private:
    UploadSealer m_sealer;
    SealingGate m_gate;
    ClientLimiter m_limiter;
};

} // namespace server
