#pragma once

#include "TransferStore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace server {

// The transfer store of one machine: sealed archives in files below the data directory
// (uploads/<aa>/<30 hex>.zip), indexed in SQLite (transfers.sqlite). Archives stored before the
// server had its archive key are encrypted at the next start and read as they are until then.
// One lock around writing the index; look-ups and downloads read it on connections of their own
// (WAL), each with its statements prepared once.
class SqliteTransferStore final : public TransferStore {
public:
    explicit SqliteTransferStore(const ServerConfig& config);
    ~SqliteTransferStore() override;

    [[nodiscard]] bool open() override;
    UploadAnswer upload(const std::string& archive) override;
    LookUpAnswer lookUp(const std::string& id) override;
    std::optional<std::vector<unsigned char>> download(const std::string& path) override;
    int remove(const std::string& id) override;
    std::size_t sweep() override;

private:
    struct Row {
        std::string id;
        std::string path;
        int state = Pending;
        std::int64_t createdAt = 0;
    };
    enum class Found { Yes, No, Error };

public:
    class StatementCache;

private:
    struct Reader;

    // A reading connection of its own for the caller (nullptr when the index does not open),
    // and back.
    std::unique_ptr<Reader> takeReader();
    void returnReader(std::unique_ptr<Reader> reader);
    // Without m_mutex, on a reading connection: a look-up by id or by path.
    using Finder = Found (SqliteTransferStore::*)(StatementCache&, const std::string&, Row&);
    Found readWith(Finder find, const std::string& key, Row& row);
    Found readById(const std::string& id, Row& row) { return readWith(&SqliteTransferStore::findById, id, row); }
    Found readByPath(const std::string& path, Row& row) { return readWith(&SqliteTransferStore::findByPath, path, row); }
    // Called outside m_mutex; takes it when a sweep is due.
    void maybeSweep(std::int64_t now);

    // On the given connection's statements: the caller holds m_mutex for the writing one.
    Found findById(StatementCache& statements, const std::string& id, Row& row);
    Found findByPath(StatementCache& statements, const std::string& path, Row& row);
    // All below: the caller holds m_mutex.
    bool exec(const char* sql);
    int codeForError() const;
    bool setState(const std::string& id, int state);
    bool deleteRow(const std::string& id);
    bool isPastRetention(const Row& row, std::int64_t now) const;
    bool expire(Row& row);
    std::size_t sweepAt(std::int64_t now);
    void removeLeftovers();

    std::string archiveFile(const std::string& path) const;
    // Encrypts bytes into a fresh file in incoming/ and renames it to target, creating its fan-out
    // directory; false (logged) on failure, leaving nothing behind.
    bool storeEncrypted(const std::vector<unsigned char>& bytes, const std::string& target);
    bool writeArchive(const std::string& path, const std::vector<unsigned char>& bytes);
    // The stored file's content as the game reads it; false when it cannot be read or decrypted.
    bool readArchive(const std::string& path, std::vector<unsigned char>& bytes) const;
    // The same from a file opened already (closed here).
    bool readArchive(int file, std::vector<unsigned char>& bytes) const;
    // Encrypts archives stored before the server had its archive key. Returns how many.
    std::size_t encryptPlainArchives(const std::vector<std::string>& paths);
    void removeArchive(const std::string& path);

    std::string m_uploadsDirectory;
    std::string m_incomingDirectory;
    std::string m_indexPath;

    std::mutex m_mutex;
    // Held from making a fan-out directory to moving an upload into it, and from removing an
    // upload to removing its emptied directory: a finish emptying the directory between an
    // upload's two steps made that upload fail.
    std::mutex m_fanOutMutex;
    sqlite3* m_db = nullptr;
    std::unique_ptr<StatementCache> m_statements; // m_db's, kept
    std::mutex m_readersMutex; // held only to take or return a reader
    std::vector<std::unique_ptr<Reader>> m_readers;
    std::atomic<int> m_lastError {0}; // SQLite's primary result code of the last failed call
    std::atomic<std::int64_t> m_lastSweep {0};
};

} // namespace server
