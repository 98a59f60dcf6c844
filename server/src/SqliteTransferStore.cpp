/*
 * Keeps each transfer as a row in an SQLite index and an encrypted file under uploads/, and holds
 * the two in step by order: an upload writes the file before its row, a removal changes the row
 * before it unlinks the file. A crash in between leaves a file without a live row, which open()
 * clears away. Changes go through one connection under m_mutex, while look-ups and downloads read
 * through pooled read-only connections beside it. open() must succeed first, since it creates the
 * table and the statement cache. Requests also drive expiry, through maybeSweep().
 */
#include "SqliteTransferStore.h"
#include "SecureRandom.h"

#include "TransferCode.h"

#include <engine/core/Log.h>
#include <engine/io/AtomicFile.h>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

// Bounds the redraws of an id that is already taken, so an upload cannot loop for ever while
// holding m_mutex.
constexpr int kIdAttempts = 8;

// How long a statement waits for a lock another process holds before it is answered busy.
int busyTimeoutMs(const ServerConfig& config)
{
    // SQLite takes a timeout of zero or less as no waiting at all, hence the lower bound of 1 ms.
    // The upper bound of 3,600,000 ms, one hour, keeps the value within an int.
    return static_cast<int>(std::clamp<std::int64_t>(config.databaseTimeout.count(), 1, 3600 * 1000));
}

} // namespace

// Statements prepared once on one connection and kept for its life.
class SqliteTransferStore::StatementCache {
public:
    explicit StatementCache(sqlite3* db)
        : m_db(db)
    {
    }
    // The statements must be finalized before their connection is closed: sqlite3_close() refuses
    // with SQLITE_BUSY while any are left and keeps the connection open. The cache does not own
    // the connection, so its holder has to see to that order.
    ~StatementCache() { clear(); }
    // A copy would finalize the same statements a second time.
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Null when the statement does not prepare.
    sqlite3_stmt* get(const char* sql)
    {
        // Two uses of the same literal get the same sqlite3_stmt, so a statement must be finished
        // with before its text is asked for again on this connection.
        const auto found = m_statements.find(sql);
        if (found != m_statements.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        // A failure is not remembered, so the next call tries to prepare again. The persistent
        // flag tells SQLite that the statement will be kept for long, which affects where it takes
        // the memory from.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            return nullptr;
        m_statements.emplace(sql, statement);
        return statement;
    }
    void clear()
    {
        for (auto& [sql, statement] : m_statements)
            sqlite3_finalize(statement);
        m_statements.clear();
    }
    sqlite3* db() const { return m_db; }

private:
    sqlite3* m_db;
    // By the address of the statement's text: each call site's literal is prepared once.
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
};

// A connection that only reads, for look-ups and downloads beside the writing one.
struct SqliteTransferStore::Reader {
    // Takes over the connection and closes it in the destructor.
    explicit Reader(sqlite3* connection)
        : db(connection)
        , statements(connection)
    {
    }
    ~Reader()
    {
        // Cleared by hand because members are destroyed only after this body has run, which would
        // be after sqlite3_close().
        statements.clear();
        sqlite3_close(db);
    }
    sqlite3* db;
    StatementCache statements;
};

namespace {

// One use of a kept statement: its bindings and state are reset when it goes.
class Statement {
public:
    // A statement that did not prepare is kept as null, and step() then answers SQLITE_ERROR, so
    // callers check the result of step() and nothing before it.
    Statement(SqliteTransferStore::StatementCache& cache, const char* sql)
        : m_statement(cache.get(sql))
    {
    }
    ~Statement()
    {
        if (m_statement) {
            // A SELECT left standing on a row keeps its read transaction open. Without the reset,
            // a pooled reader would go on seeing the old snapshot of the index, and binding new
            // values to the statement would fail.
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go before the statement
        // runs. Parameter indexes start at 1, while the columns read below start at 0.
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(m_statement, index, value); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    std::string text(int column) const
    {
        // The text is fetched before its byte count, so that the count is that of the converted
        // text. A NULL column reads as "".
        const unsigned char* value = sqlite3_column_text(m_statement, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement = nullptr;
};

bool makePrivateDirectory(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories also returns false for a directory that already exists, so the error code
    // decides and not the result. The mode set below then applies to old and new directories
    // alike.
    if (error) {
        engine::log("server: cannot create the directory %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    ::chmod(path.c_str(), 0700);
    return true;
}

bool isEncryptedFile(const std::string& file)
{
    // Only the head is read, since that is enough to tell the two forms apart. A shorter or
    // unreadable file passes on the number of bytes that did arrive.
    std::ifstream in(file, std::ios::binary);
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return ArchiveCipher::isEncrypted(head, static_cast<std::size_t>(in.gcount()));
}

} // namespace

SqliteTransferStore::SqliteTransferStore(const ServerConfig& config)
    : TransferStore(config)
    , m_uploadsDirectory(config.dataDirectory + "/uploads")
    , m_incomingDirectory(config.dataDirectory + "/incoming")
    , m_indexPath(config.dataDirectory + "/transfers.sqlite")
{
}

SqliteTransferStore::~SqliteTransferStore()
{
    // Readers and statements go first, for the same reason as in StatementCache: a connection with
    // live statements does not close. m_db is null when open() never succeeded, which
    // sqlite3_close() accepts.
    m_readers.clear();
    m_statements.reset();
    sqlite3_close(m_db);
}

// Hands a reader to one caller alone, which is why the connection can do without SQLite's own
// mutex. The pool lock is dropped before a new connection is opened, so a slow open holds up
// nobody. The pool grows to the largest number of reads that ran at once.
std::unique_ptr<SqliteTransferStore::Reader> SqliteTransferStore::takeReader()
{
    {
        std::lock_guard<std::mutex> lock(m_readersMutex);
        if (!m_readers.empty()) {
            auto reader = std::move(m_readers.back());
            m_readers.pop_back();
            return reader;
        }
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_indexPath.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        engine::log("server: cannot open the transfer index %s to read: %s", m_indexPath.c_str(),
                    db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite may hand out a connection even when opening fails, and it still has to be closed;
        // null is accepted.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs(m_config));
    return std::make_unique<Reader>(db);
}

void SqliteTransferStore::returnReader(std::unique_ptr<Reader> reader)
{
    if (!reader)
        return;
    std::lock_guard<std::mutex> lock(m_readersMutex);
    m_readers.push_back(std::move(reader));
}

// Runs a finder on a borrowed reader. The finders take their statement cache as a parameter, so
// the same code serves here and, under m_mutex, on the writing connection. They copy the columns
// into row, so nothing refers to the reader once it is back in the pool.
SqliteTransferStore::Found SqliteTransferStore::readWith(Finder find, const std::string& key, Row& row)
{
    auto reader = takeReader();
    if (!reader) {
        m_lastError = SQLITE_CANTOPEN;
        return Found::Error;
    }
    const Found found = (this->*find)(reader->statements, key, row);
    returnReader(std::move(reader));
    return found;
}

bool SqliteTransferStore::open()
{
    // Held to the end, so removeLeftovers() and sweepAt() below run under it and must not take it
    // themselves: a std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_db)
        return true;
    if (!m_hasArchiveKey) {
        engine::log("server: the archive key is not 64 hexadecimal digits");
        return false;
    }
    if (!makePrivateDirectory(m_uploadsDirectory) || !makePrivateDirectory(m_incomingDirectory))
        return false;

    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(m_indexPath.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        engine::log("server: cannot open the transfer index %s: %s", m_indexPath.c_str(),
                    db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        sqlite3_close(db);
        return false;
    }
    ::chmod(m_indexPath.c_str(), 0600);
    // Set before the set-up is complete because exec() works on m_db; the failure branch below
    // takes it back, so a later open() starts afresh.
    m_db = db;
    m_statements = std::make_unique<StatementCache>(m_db);
    sqlite3_busy_timeout(m_db, busyTimeoutMs(m_config));
    // WAL lets the pooled readers work while a write is under way. FULL syncs the log at every
    // commit, so an id that was handed out survives a power cut. The UNIQUE on path also gives
    // findByPath() its index.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
        !exec("CREATE TABLE IF NOT EXISTS transfers ("
              " id TEXT PRIMARY KEY,"
              " path TEXT NOT NULL UNIQUE,"
              " state INTEGER NOT NULL,"
              " created_at INTEGER NOT NULL,"
              " size INTEGER NOT NULL)")) {
        engine::log("server: cannot prepare the transfer index %s: %s", m_indexPath.c_str(), sqlite3_errmsg(m_db));
        m_statements.reset();
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Runs before the store serves requests: an upload in progress has a file but no row yet, and
    // would be taken for a leftover.
    removeLeftovers();
    sweepAt(m_config.now());
    return true;
}

bool SqliteTransferStore::exec(const char* sql)
{
    const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    // The low byte is the primary result code. An extended code such as 517 (SQLITE_BUSY_SNAPSHOT)
    // comes down to 5 (SQLITE_BUSY), which is what codeForError() compares with.
    if (result != SQLITE_OK)
        m_lastError = result & 0xff;
    return result == SQLITE_OK;
}

int SqliteTransferStore::codeForError() const
{
    return (m_lastError == SQLITE_BUSY || m_lastError == SQLITE_LOCKED) ? kTransferBusy : kTransferServerError;
}

// Fills row only for Found::Yes. No and Error are kept apart so that a locked or failing index is
// not answered as an unknown transfer.
SqliteTransferStore::Found SqliteTransferStore::findById(StatementCache& statements, const std::string& id, Row& row)
{
    Statement select(statements, "SELECT path, state, created_at FROM transfers WHERE id = ?1");
    select.bind(1, id);
    const int result = select.step();
    if (result == SQLITE_DONE)
        return Found::No;
    if (result != SQLITE_ROW) {
        m_lastError = result & 0xff;
        return Found::Error;
    }
    row.id = id;
    row.path = select.text(0);
    row.state = static_cast<int>(select.integer(1));
    row.createdAt = select.integer(2);
    return Found::Yes;
}

SqliteTransferStore::Found SqliteTransferStore::findByPath(StatementCache& statements, const std::string& path, Row& row)
{
    Statement select(statements, "SELECT id, state, created_at FROM transfers WHERE path = ?1");
    select.bind(1, path);
    const int result = select.step();
    if (result == SQLITE_DONE)
        return Found::No;
    if (result != SQLITE_ROW) {
        m_lastError = result & 0xff;
        return Found::Error;
    }
    row.id = select.text(0);
    row.path = path;
    row.state = static_cast<int>(select.integer(1));
    row.createdAt = select.integer(2);
    return Found::Yes;
}

// Needs m_mutex, as it writes on the shared connection. True means that the statement ran: an
// UPDATE that matches no row also ends in SQLITE_DONE.
bool SqliteTransferStore::setState(const std::string& id, int state)
{
    Statement update(*m_statements, "UPDATE transfers SET state = ?2 WHERE id = ?1");
    update.bind(1, id);
    update.bind(2, static_cast<std::int64_t>(state));
    const int result = update.step();
    if (result != SQLITE_DONE)
        m_lastError = result & 0xff;
    return result == SQLITE_DONE;
}

bool SqliteTransferStore::deleteRow(const std::string& id)
{
    Statement remove(*m_statements, "DELETE FROM transfers WHERE id = ?1");
    remove.bind(1, id);
    const int result = remove.step();
    if (result != SQLITE_DONE)
        m_lastError = result & 0xff;
    return result == SQLITE_DONE;
}

bool SqliteTransferStore::isPastRetention(const Row& row, std::int64_t now) const
{
    // The first second past the period already counts. With 30 days (2,592,000 s), an upload made
    // at 1,000,000 is live at 3,591,999 and past retention at 3,592,000. The query in sweepAt()
    // draws the line at the same second.
    return now - row.createdAt >= m_config.retentionSeconds;
}

// Call with m_mutex held. Ended transfers are left as they are, so repeating the call does no
// harm. When the index cannot be changed the file stays too, and the next sweep tries again.
bool SqliteTransferStore::expire(Row& row)
{
    if (row.state == Expired || row.state == Finished)
        return true;
    // The index changes first: a file without a live row is removed at the next start, while a
    // live row without its file would hand out a path that cannot be downloaded.
    if (!setState(row.id, Expired))
        return false;
    row.state = Expired;
    removeArchive(row.path);
    return true;
}

// A path has the form "ab/rest", where the first two characters name the fan-out directory, giving
// uploads/ab/rest.zip. download() checks the form before a caller's text gets here.
std::string SqliteTransferStore::archiveFile(const std::string& path) const
{
    return m_uploadsDirectory + "/" + path + ".zip";
}

bool SqliteTransferStore::storeEncrypted(const std::vector<unsigned char>& bytes, const std::string& target)
{
    // Written in incoming/ under a name of its own, flushed, then renamed into place: a crash
    // leaves either no file or the whole one, never a torn archive at a handed-out path.
    engine::AtomicFile file(target, {.permissions = 0600, .temporaryFolder = m_incomingDirectory});
    if (!file.isOpen()) {
        engine::log("server: cannot create an upload file in %s: %s", m_incomingDirectory.c_str(),
                    std::strerror(file.error()));
        return false;
    }
    // finish() runs only when every block was encrypted and written, so a failed encryption does
    // not get as far as the rename.
    const bool written = m_cipher.encrypt(bytes.data(), bytes.size(),
                                          [&file](const unsigned char* data, std::size_t size) {
                                              return file.write(data, size);
                                          }) &&
                         file.finish();
    if (!written) {
        engine::log("server: cannot write an upload file in %s: %s", m_incomingDirectory.c_str(),
                    file.error() != 0 ? std::strerror(file.error()) : "encryption failed");
        return false;
    }
    const std::string directory = target.substr(0, target.rfind('/'));
    bool moved = false;
    int moveErrno = 0;
    {
        // removeArchive() deletes fan-out directories that have become empty. Without this lock it
        // could delete this one between mkdir and the rename, and the rename would fail.
        std::lock_guard<std::mutex> lock(m_fanOutMutex);
        if (::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) {
            moved = file.replaceTarget();
            moveErrno = file.error();
        } else {
            moveErrno = errno;
        }
    }
    if (!moved) {
        engine::log("server: cannot move an upload into %s: %s", m_uploadsDirectory.c_str(), std::strerror(moveErrno));
        return false;
    }
    // A rename lasts through a power cut only once the directory holding the new name has been
    // synced.
    engine::AtomicFile::syncFolder(directory);
    return true;
}

bool SqliteTransferStore::writeArchive(const std::string& path, const std::vector<unsigned char>& bytes)
{
    return storeEncrypted(bytes, archiveFile(path));
}

bool SqliteTransferStore::readArchive(const std::string& path, std::vector<unsigned char>& bytes) const
{
    return readArchive(::open(archiveFile(path).c_str(), O_RDONLY | O_CLOEXEC), bytes);
}

// Takes over the descriptor and closes it whether or not the read succeeds. A negative one, from
// an open that failed, is simply answered false.
bool SqliteTransferStore::readArchive(int file, std::vector<unsigned char>& bytes) const
{
    bytes.clear();
    if (file < 0)
        return false;
    // The whole file in one buffer, then decrypted from there: archives are a few kilobytes to a
    // few dozen megabytes.
    std::vector<unsigned char> stored;
    struct stat status {};
    bool read = ::fstat(file, &status) == 0 && status.st_size >= 0;
    if (read) {
        stored.resize(static_cast<std::size_t>(status.st_size));
        std::size_t filled = 0;
        // read() may return less than was asked for or be interrupted by a signal, so it is
        // repeated until the buffer is full. A result of 0 means that the file is shorter than
        // fstat said, and the archive is then refused as incomplete.
        while (filled < stored.size()) {
            const ssize_t got = ::read(file, stored.data() + filled, stored.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        read = filled == stored.size();
    }
    ::close(file);
    if (!read)
        return false;
    if (!ArchiveCipher::isEncrypted(stored.data(), stored.size())) {
        // Stored before the server had an archive key, and not yet encrypted: the file is the
        // archive itself.
        bytes = std::move(stored);
        return true;
    }
    std::size_t offset = 0;
    // decrypt() pulls its input through this callback, which copies at most what is left and
    // returns 0 once the stored bytes are used up.
    const bool decrypted = m_cipher.decrypt(
        [&stored, &offset](unsigned char* data, std::size_t size) {
            const std::size_t n = std::min(size, stored.size() - offset);
            std::memcpy(data, stored.data() + offset, n);
            offset += n;
            return n;
        },
        bytes);
    if (!decrypted) {
        engine::log("server: a stored archive does not decrypt under the archive key (damaged, or the key changed)");
        bytes.clear();
        return false;
    }
    return true;
}

// readArchive() returns a plain file as it is, and storeEncrypted() then replaces it under the
// same name. One that fails stays plain and is found again at the next open().
std::size_t SqliteTransferStore::encryptPlainArchives(const std::vector<std::string>& paths)
{
    std::size_t encrypted = 0;
    for (const std::string& path : paths) {
        std::vector<unsigned char> bytes;
        if (!readArchive(path, bytes))
            continue;
        if (storeEncrypted(bytes, archiveFile(path)))
            ++encrypted;
    }
    return encrypted;
}

void SqliteTransferStore::removeArchive(const std::string& path)
{
    const std::string file = archiveFile(path);
    // Several callers already hold m_mutex here, so the order is m_mutex first and m_fanOutMutex
    // second; taking them the other way round anywhere could deadlock.
    std::lock_guard<std::mutex> lock(m_fanOutMutex);
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        engine::log("server: cannot remove an upload file in %s: %s", m_uploadsDirectory.c_str(), std::strerror(errno));
    // The fan-out directory goes when it is empty; rmdir refuses otherwise.
    ::rmdir((m_uploadsDirectory + "/" + path.substr(0, 2)).c_str());
}

SqliteTransferStore::UploadAnswer SqliteTransferStore::upload(const std::string& archive)
{
    UploadAnswer answer;
    std::string key;
    std::string path;
    std::vector<unsigned char> sealed;
    // Sealing and writing are the slow part; they run without the lock.
    if (!sealUpload(archive, key, path, sealed, answer))
        return answer;
    if (!writeArchive(path, sealed)) {
        answer.errorCode = kTransferServerError;
        return answer;
    }

    // Taken after the archive is stored, so retention does not run during a slow sealing.
    // maybeSweep() locks m_mutex itself and therefore has to come before the lock below.
    const std::int64_t now = m_config.now();
    maybeSweep(now);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
        const std::string id = SecureRandom::text(kIdLength, kIdAlphabet);
        if (id.empty())
            break;
        Statement insert(*m_statements, "INSERT INTO transfers (id, path, state, created_at, size) VALUES (?1, ?2, 0, ?3, ?4)");
        insert.bind(1, id);
        insert.bind(2, path);
        insert.bind(3, now);
        insert.bind(4, static_cast<std::int64_t>(sealed.size()));
        const int result = insert.step();
        if (result == SQLITE_DONE) {
            // The id and key are given out only now that the row is committed.
            answer.id = id;
            answer.key = key;
            return answer;
        }
        m_lastError = result & 0xff;
        // A taken id is drawn again; anything else is not going to get better.
        if ((result & 0xff) != SQLITE_CONSTRAINT)
            break;
    }
    engine::log("server: cannot index an upload: %s", sqlite3_errmsg(m_db));
    // No row points to the file, so it would only lie there until the next start.
    removeArchive(path);
    answer.errorCode = codeForError();
    return answer;
}

SqliteTransferStore::LookUpAnswer SqliteTransferStore::lookUp(const std::string& id)
{
    LookUpAnswer answer;
    const std::string normalized = lowerCase(id);
    if (!isWellFormedId(normalized)) {
        answer.errorCode = kTransferNotFound;
        return answer;
    }
    const std::int64_t now = m_config.now();
    maybeSweep(now);
    // Read beside the writer (WAL); only an expiry takes the lock.
    Row row;
    const Found found = readById(normalized, row);
    if (found == Found::Error) {
        answer.errorCode = codeForError();
        return answer;
    }
    if (found == Found::No) {
        answer.errorCode = kTransferNotFound;
        return answer;
    }
    // Checked before the age, so a finished transfer keeps answering "taken over" after its
    // retention has passed, until the sweep forgets it.
    if (row.state == Finished) {
        answer.errorCode = kTransferTakenOver;
        return answer;
    }
    if (row.state == Expired || isPastRetention(row, now)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The row was read without the lock and may have changed since, so it is read again on the
        // writing connection, and expire() acts on its present state.
        if (findById(*m_statements, normalized, row) == Found::Yes)
            expire(row);
        answer.errorCode = kTransferExpired;
        return answer;
    }
    answer.path = row.path;
    return answer;
}

std::optional<std::vector<unsigned char>> SqliteTransferStore::download(const std::string& path)
{
    if (!isWellFormedPath(path))
        return std::nullopt;
    const std::int64_t now = m_config.now();
    maybeSweep(now);
    const auto isLive = [](const Row& row) { return row.state == Pending || row.state == Fetched; };
    // The file is opened before the index is read: a transfer removed after that read answered
    // it live was removed after this download, and the open file stays readable whatever the
    // removal does to its name.
    const int file = ::open(archiveFile(path).c_str(), O_RDONLY | O_CLOEXEC);
    Row row;
    // Until readArchive() takes over the descriptor, each early return has to close it.
    if (file < 0 || readByPath(path, row) != Found::Yes || !isLive(row)) {
        if (file >= 0)
            ::close(file);
        return std::nullopt;
    }
    if (isPastRetention(row, now)) {
        ::close(file);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (findByPath(*m_statements, path, row) == Found::Yes)
            expire(row);
        return std::nullopt;
    }

    // Read without any lock: archives are large.
    std::vector<unsigned char> bytes;
    if (!readArchive(file, bytes))
        return std::nullopt;
    // Downloaded before: nothing changes, so nothing waits for the writer.
    if (row.state == Fetched)
        return bytes;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A remove() or a sweep may have ended the transfer while the archive was being read; the
    // bytes are then dropped.
    if (findByPath(*m_statements, path, row) != Found::Yes || !isLive(row))
        return std::nullopt;
    // The download must be on record before the bytes go out, because remove() tells an import
    // from a withdrawal by this state. If it cannot be recorded, the download is refused.
    if (row.state == Pending && !setState(row.id, Fetched))
        return std::nullopt;
    return bytes;
}

// What a removal means depends on the state. Before any download it withdraws the transfer: the
// row goes, and a later look-up finds nothing. After a download it reports the import: the row
// stays as Finished, and later look-ups and removals answer "taken over".
int SqliteTransferStore::remove(const std::string& id)
{
    const std::string normalized = lowerCase(id);
    if (!isWellFormedId(normalized))
        return kTransferNotFound;
    const std::int64_t now = m_config.now();
    maybeSweep(now);
    std::lock_guard<std::mutex> lock(m_mutex);
    Row row;
    const Found found = findById(*m_statements, normalized, row);
    if (found == Found::Error)
        return codeForError();
    if (found == Found::No)
        return kTransferNotFound;
    if (row.state == Finished)
        return kTransferTakenOver;
    if (row.state == Expired || isPastRetention(row, now)) {
        // Nothing is left to take over; the source device may play again.
        return expire(row) ? kTransferOk : codeForError();
    }
    if (row.state == Fetched) {
        // The target device downloaded the archive and now reports the import done.
        if (!setState(row.id, Finished))
            return codeForError();
        removeArchive(row.path);
        return kTransferOk;
    }
    if (!deleteRow(row.id))
        return codeForError();
    removeArchive(row.path);
    return kTransferOk;
}

std::size_t SqliteTransferStore::sweep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db)
        return 0;
    return sweepAt(m_config.now());
}

void SqliteTransferStore::maybeSweep(std::int64_t now)
{
    std::int64_t last = m_lastSweep.load();
    // With an interval of 600 and a last sweep at 1000, a call at 1599 returns and one at 1600
    // sweeps. A call at 900 sweeps too: after the clock was set back, waiting for it to catch up
    // could take very long.
    if (now - last < m_config.sweepIntervalSeconds && now >= last)
        return;
    // One thread sweeps; the others go on.
    if (!m_lastSweep.compare_exchange_strong(last, now))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    sweepAt(now);
}

std::size_t SqliteTransferStore::sweepAt(std::int64_t now)
{
    // Set here as well for open() and sweep(), which come without going through maybeSweep().
    m_lastSweep = now;
    // The rows are gathered first and the SELECT is reset at the end of the block, so that
    // expire() does not update the table while it is being walked.
    std::vector<Row> due;
    {
        Statement select(*m_statements, "SELECT id, path, state, created_at FROM transfers"
                               " WHERE state IN (0, 1) AND created_at <= ?1");
        select.bind(1, now - m_config.retentionSeconds);
        while (select.step() == SQLITE_ROW) {
            Row row;
            row.id = select.text(0);
            row.path = select.text(1);
            row.state = static_cast<int>(select.integer(2));
            row.createdAt = select.integer(3);
            due.push_back(row);
        }
    }
    std::size_t expired = 0;
    for (Row& row : due)
        expired += expire(row) ? 1 : 0;

    // Age counts from the upload, not from the end of the transfer. A row expired just above stays
    // as a tombstone until it reaches tombstoneSeconds. The state numbers in the SQL must stay in
    // step with the enum.
    Statement forget(*m_statements, "DELETE FROM transfers WHERE state IN (2, 3) AND created_at <= ?1");
    forget.bind(1, now - m_config.tombstoneSeconds);
    forget.step();
    const int forgotten = sqlite3_changes(m_db);
    if (expired > 0 || forgotten > 0)
        engine::log("server: swept %zu expired uploads, forgot %d old transfers", expired, forgotten);
    return expired;
}

void SqliteTransferStore::removeLeftovers()
{
    // Names are gathered first and removed afterwards, so that no directory changes while it is
    // being listed.
    std::vector<std::filesystem::path> doomed;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_incomingDirectory, error))
        doomed.push_back(entry.path());

    // Archives whose transfer is not live: left by a crash between writing and indexing, or by a
    // removal that stopped half-way.
    std::vector<std::filesystem::path> fanOuts;
    std::vector<std::string> plain;
    std::size_t orphans = 0;
    for (const auto& fanOut : std::filesystem::directory_iterator(m_uploadsDirectory, error)) {
        std::error_code inner;
        if (!fanOut.is_directory(inner))
            continue;
        fanOuts.push_back(fanOut.path());
        for (const auto& file : std::filesystem::directory_iterator(fanOut.path(), inner)) {
            // Rebuilds the path as the index stores it: uploads/ab/rest.zip becomes "ab/rest".
            const std::string name = fanOut.path().filename().string() + "/" + file.path().stem().string();
            Row row;
            const bool live = file.path().extension() == ".zip" && isWellFormedPath(name) &&
                              findByPath(*m_statements, name, row) == Found::Yes && (row.state == Pending || row.state == Fetched);
            if (!live) {
                doomed.push_back(file.path());
                ++orphans;
            } else if (!isEncryptedFile(file.path().string())) {
                plain.push_back(name);
            }
        }
    }
    for (const auto& path : doomed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    // rmdir fails on a directory that still holds files, so only the emptied ones go.
    for (const auto& path : fanOuts)
        ::rmdir(path.c_str());
    if (!plain.empty()) {
        const std::size_t encrypted = encryptPlainArchives(plain);
        engine::log("server: encrypted %zu of %zu archives stored without the archive key", encrypted, plain.size());
    }

    // Live transfers whose archive has gone cannot be downloaded any more: let them expire.
    std::vector<Row> missing;
    {
        Statement select(*m_statements, "SELECT id, path, state, created_at FROM transfers WHERE state IN (0, 1)");
        while (select.step() == SQLITE_ROW) {
            Row row;
            row.id = select.text(0);
            row.path = select.text(1);
            row.state = static_cast<int>(select.integer(2));
            row.createdAt = select.integer(3);
            if (::access(archiveFile(row.path).c_str(), F_OK) != 0)
                missing.push_back(row);
        }
    }
    // Their look-ups then answer "expired" instead of a path with nothing behind it.
    // removeArchive() accepts that the file is already gone.
    for (Row& row : missing)
        expire(row);
    if (orphans > 0 || !missing.empty())
        engine::log("server: removed %zu unindexed upload files; %zu indexed uploads had no file", orphans,
                    missing.size());
}

} // namespace server
