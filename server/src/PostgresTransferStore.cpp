#include "PostgresTransferStore.h"

#include "SecureRandom.h"
#include "TransferCode.h"

#include <engine/core/Log.h>

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace server {

namespace {

constexpr int kIdAttempts = 8;
// Keys of the advisory locks: the schema's migration and the expiry sweep.
constexpr const char* kMigrationLock = "7305220101";
constexpr const char* kSweepLock = "7305220102";

// The schema, step by step: step n takes a database from version n to n + 1.
const char* const kMigrations[] = {
    "CREATE TABLE transfers ("
    " id TEXT PRIMARY KEY,"
    " path TEXT NOT NULL UNIQUE,"
    " state SMALLINT NOT NULL,"
    " created_at BIGINT NOT NULL,"
    " size BIGINT NOT NULL);"
    "CREATE INDEX transfers_by_age ON transfers (state, created_at);"
    "CREATE TABLE archives ("
    " path TEXT PRIMARY KEY REFERENCES transfers (path) ON DELETE CASCADE,"
    " data BYTEA NOT NULL);"
    "CREATE TABLE client_shares ("
    " address TEXT PRIMARY KEY,"
    " tokens DOUBLE PRECISION NOT NULL,"
    " last DOUBLE PRECISION NOT NULL,"
    " admitted BOOLEAN NOT NULL);",
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == PostgresTransferStore::kSchemaVersion);

// The statements every connection prepares once.
enum Statement {
    kInsertUpload,
    kUploadPathOf,
    kFindById,
    kFindByIdForUpdate,
    kDownload,
    kExpire,
    kFinish,
    kCancel,
    kExpireDue,
    kForgetOld,
    kForgetRestedShares,
    kAdmitClient,
    kStatementCount,
};

const char* const kStatements[kStatementCount] = {
    // One statement, so that an upload is indexed together with its archive or not at all. A
    // taken id inserts nothing (no row back).
    "WITH t AS (INSERT INTO transfers (id, path, state, created_at, size) VALUES ($1, $2, 0, $3, $4)"
    " ON CONFLICT (id) DO NOTHING RETURNING path)"
    " INSERT INTO archives (path, data) SELECT path, $5 FROM t",
    "SELECT path FROM transfers WHERE id = $1",
    "SELECT path, state, created_at FROM transfers WHERE id = $1",
    "SELECT path, state, created_at FROM transfers WHERE id = $1 FOR UPDATE",
    // Marks a pending transfer fetched and answers the archive of a live one. A finish or cancel
    // that commits first leaves no live row for the update, and the archive goes with it.
    "WITH f AS (UPDATE transfers SET state = 1 WHERE path = $1 AND state = 0 AND created_at > $2 RETURNING path)"
    " SELECT a.data FROM archives a JOIN transfers t ON t.path = a.path"
    " WHERE a.path = $1 AND ((t.state = 1 AND t.created_at > $2) OR EXISTS (SELECT 1 FROM f))",
    "WITH e AS (UPDATE transfers SET state = 3 WHERE id = $1 AND state IN (0, 1) RETURNING path)"
    " DELETE FROM archives WHERE path IN (SELECT path FROM e)",
    "WITH f AS (UPDATE transfers SET state = 2 WHERE id = $1 AND state = 1 RETURNING path)"
    " DELETE FROM archives WHERE path IN (SELECT path FROM f)",
    "DELETE FROM transfers WHERE id = $1 AND state = 0",
    "WITH e AS (UPDATE transfers SET state = 3 WHERE state IN (0, 1) AND created_at <= $1 RETURNING path),"
    " d AS (DELETE FROM archives WHERE path IN (SELECT path FROM e))"
    " SELECT count(*) FROM e",
    "DELETE FROM transfers WHERE state IN (2, 3) AND created_at <= $1",
    "DELETE FROM client_shares"
    " WHERE tokens + (extract(epoch FROM clock_timestamp())::float8 - last) * $1::float8 >= $2::float8",
    // A bucket of $2 requests refilled at $3 a second, on the database's clock so that every
    // instance counts alike; one request is taken when there is one.
    "INSERT INTO client_shares AS s (address, tokens, last, admitted)"
    " VALUES ($1, $2::float8 - 1, extract(epoch FROM clock_timestamp())::float8, true)"
    " ON CONFLICT (address) DO UPDATE SET"
    " admitted = LEAST($2::float8, s.tokens + GREATEST(0, EXCLUDED.last - s.last) * $3::float8) >= 1,"
    " tokens = LEAST($2::float8, s.tokens + GREATEST(0, EXCLUDED.last - s.last) * $3::float8)"
    "  - CASE WHEN LEAST($2::float8, s.tokens + GREATEST(0, EXCLUDED.last - s.last) * $3::float8) >= 1"
    "  THEN 1 ELSE 0 END,"
    " last = EXCLUDED.last"
    " RETURNING admitted",
};

// One result, cleared when it goes.
class Result {
public:
    explicit Result(PGresult* result = nullptr)
        : m_result(result)
    {
    }
    ~Result() { PQclear(m_result); }
    Result(Result&& other) noexcept
        : m_result(other.m_result)
    {
        other.m_result = nullptr;
    }
    Result& operator=(Result&& other) noexcept
    {
        std::swap(m_result, other.m_result);
        return *this;
    }

    bool isOk() const
    {
        const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int rows() const { return m_result ? PQntuples(m_result) : 0; }
    std::string text(int row, int column) const
    {
        return std::string(PQgetvalue(m_result, row, column), static_cast<std::size_t>(PQgetlength(m_result, row, column)));
    }
    std::int64_t integer(int row, int column) const { return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10); }
    const unsigned char* bytes(int row, int column) const
    {
        return reinterpret_cast<const unsigned char*>(PQgetvalue(m_result, row, column));
    }
    std::size_t size(int row, int column) const { return static_cast<std::size_t>(PQgetlength(m_result, row, column)); }
    // Rows a command changed.
    long changed() const { return m_result ? std::atol(PQcmdTuples(m_result)) : 0; }

private:
    PGresult* m_result;
};

// A parameter: text, or bytes sent as they are (bytea).
struct Param {
    Param(const std::string& text)
        : data(text.data())
        , size(text.size())
    {
    }
    Param(const std::vector<unsigned char>& bytes)
        : data(reinterpret_cast<const char*>(bytes.data()))
        , size(bytes.size())
        , binary(true)
    {
    }
    const char* data;
    std::size_t size;
    bool binary = false;
};

} // namespace

// One connection to the database with every statement prepared on it.
class PostgresTransferStore::Connection {
public:
    explicit Connection(PGconn* connection)
        : m_connection(connection)
    {
        // The database's notices ("already exists, skipping") are not the operator's business.
        PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
    }
    ~Connection() { PQfinish(m_connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isBroken() const { return PQstatus(m_connection) != CONNECTION_OK; }
    PGconn* handle() const { return m_connection; }
    const char* error() const { return PQerrorMessage(m_connection); }

    Result exec(const char* sql) { return Result(PQexec(m_connection, sql)); }

    // A prepared statement with its parameters; the result in text, or in binary form when
    // asked (bytea comes back as its bytes).
    Result run(Statement statement, std::initializer_list<Param> params, bool binaryResult = false)
    {
        // Prepared on first use, once the schema is there.
        if (!m_prepared) {
            for (int i = 0; i < kStatementCount; ++i) {
                const std::string name = "s" + std::to_string(i);
                Result prepared(PQprepare(m_connection, name.c_str(), kStatements[i], 0, nullptr));
                if (!prepared.isOk())
                    return prepared;
            }
            m_prepared = true;
        }
        const char* values[8];
        int lengths[8];
        int formats[8];
        int count = 0;
        for (const Param& param : params) {
            values[count] = param.data;
            lengths[count] = static_cast<int>(param.size);
            formats[count] = param.binary ? 1 : 0;
            ++count;
        }
        const std::string name = "s" + std::to_string(static_cast<int>(statement));
        return Result(PQexecPrepared(m_connection, name.c_str(), count, values, lengths, formats, binaryResult ? 1 : 0));
    }

private:
    PGconn* m_connection;
    bool m_prepared = false;
};

// A connection taken from the pool for one request; back to the pool when it goes, unless it
// broke.
class PostgresTransferStore::Lease {
public:
    explicit Lease(PostgresTransferStore& store)
        : m_store(store)
        , m_connection(store.acquire())
    {
    }
    ~Lease()
    {
        if (!m_connection)
            return;
        if (m_connection->isBroken())
            m_store.dropBroken(std::move(m_connection));
        else
            m_store.release(std::move(m_connection));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    explicit operator bool() const { return m_connection != nullptr; }
    Connection& operator*() { return *m_connection; }
    Connection* operator->() { return m_connection.get(); }
    // Whether a failure was the connection's (the database went away) rather than the query's.
    bool broke() const { return m_connection && m_connection->isBroken(); }
    // Logs a failed query: one line, the database's own message (which holds no password).
    void logFailure(const char* what)
    {
        if (broke())
            m_store.noteUnreachable(m_connection->error());
        else
            engine::log("server: the database refused %s: %s", what, m_connection->error());
    }

private:
    PostgresTransferStore& m_store;
    std::unique_ptr<Connection> m_connection;
};

PostgresTransferStore::PostgresTransferStore(const ServerConfig& config)
    : TransferStore(config)
{
}

PostgresTransferStore::~PostgresTransferStore() = default;

std::unique_ptr<PostgresTransferStore::Connection> PostgresTransferStore::acquire()
{
    std::unique_lock<std::mutex> lock(m_poolMutex);
    const std::size_t most = std::max<std::size_t>(1, m_config.databaseConnections);
    // A request waits for one of the instance's connections as long as a query may take.
    if (!m_poolFree.wait_for(lock, m_config.databaseTimeout, [&] { return !m_idle.empty() || m_open < most; })) {
        engine::log("server: every database connection stayed busy for %lld ms",
                    static_cast<long long>(m_config.databaseTimeout.count()));
        return nullptr;
    }
    if (!m_idle.empty()) {
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        return connection;
    }
    ++m_open;
    lock.unlock();

    // The URL is handed to libpq as it stands (and a password missing from it is taken from
    // PGPASSWORD by libpq); a connect_timeout in it wins over this one.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "nyamori-server", m_config.databaseUrl.c_str(), nullptr};
    auto connection = std::make_unique<Connection>(PQconnectdbParams(keys, values, 1));
    if (connection->isBroken()) {
        noteUnreachable(connection->error());
        connection.reset();
        lock.lock();
        --m_open;
        m_poolFree.notify_one();
        return nullptr;
    }
    // Every statement on it is cancelled past the time-out (a lock held elsewhere, a database
    // overloaded), so that a request is answered error 5 rather than kept waiting.
    const std::string timeout = std::to_string(m_config.databaseTimeout.count());
    const char* parameters[] = {timeout.c_str()};
    const Result limited(PQexecParams(connection->handle(), "SELECT set_config('statement_timeout', $1, false)", 1,
                                      nullptr, parameters, nullptr, nullptr, 0));
    if (!limited.isOk()) {
        noteUnreachable(connection->error());
        connection.reset();
        lock.lock();
        --m_open;
        m_poolFree.notify_one();
        return nullptr;
    }
    noteReachable();
    return connection;
}

void PostgresTransferStore::release(std::unique_ptr<Connection> connection)
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_idle.push_back(std::move(connection));
    m_poolFree.notify_one();
}

void PostgresTransferStore::dropBroken(std::unique_ptr<Connection> connection)
{
    std::vector<std::unique_ptr<Connection>> stale;
    {
        std::lock_guard<std::mutex> lock(m_poolMutex);
        stale.swap(m_idle);
        m_open -= stale.size() + 1;
        m_poolFree.notify_all();
    }
    // Closed outside the lock.
    connection.reset();
    stale.clear();
}

void PostgresTransferStore::noteReachable()
{
    if (m_unreachable.exchange(false))
        engine::log("server: the database is reachable again");
}

void PostgresTransferStore::noteUnreachable(const char* why)
{
    if (!m_unreachable.exchange(true)) {
        std::string reason = why ? why : "";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        for (char& c : reason) {
            if (c == '\n' || c == '\t')
                c = ' ';
        }
        engine::log("server: the database is unreachable (%s); transfer requests answer error 5 until it is back",
                    reason.c_str());
    }
}

bool PostgresTransferStore::open()
{
    if (!m_hasArchiveKey) {
        engine::log("server: the archive key is not 64 hexadecimal digits");
        return false;
    }
    {
        // Given back before the sweep takes one, so that a pool of one connection does.
        Lease connection(*this);
        if (!connection) {
            engine::log("server: cannot open the transfer database; not starting");
            return false;
        }
        if (!migrate(*connection)) {
            if (!connection.broke())
                connection->exec("ROLLBACK");
            return false;
        }
    }
    bool failed = false;
    sweepAt(m_config.now(), failed);
    return true;
}

bool PostgresTransferStore::migrate(Connection& connection)
{
    // Instances starting together migrate one after another under a lock of the transaction.
    const std::string lockSql = std::string("SELECT pg_advisory_xact_lock(") + kMigrationLock + ")";
    if (!connection.exec("BEGIN").isOk() || !connection.exec(lockSql.c_str()).isOk() ||
        !connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)").isOk()) {
        engine::log("server: cannot prepare the transfer database: %s", connection.error());
        return false;
    }
    const Result current = connection.exec("SELECT coalesce(max(version), 0) FROM schema_version");
    if (!current.isOk() || current.rows() != 1) {
        engine::log("server: cannot read the schema version of the transfer database: %s", connection.error());
        return false;
    }
    const std::int64_t version = current.integer(0, 0);
    if (version > kSchemaVersion) {
        engine::log("server: the transfer database has schema version %lld, newer than this server's %d; not starting",
                    static_cast<long long>(version), kSchemaVersion);
        return false;
    }
    for (std::int64_t step = version; step < kSchemaVersion; ++step) {
        const std::string record = "INSERT INTO schema_version (version) VALUES (" + std::to_string(step + 1) + ")";
        if (!connection.exec(kMigrations[step]).isOk() || !connection.exec("DELETE FROM schema_version").isOk() ||
            !connection.exec(record.c_str()).isOk()) {
            engine::log("server: cannot bring the transfer database to schema version %lld: %s",
                        static_cast<long long>(step + 1), connection.error());
            return false;
        }
        engine::log("server: the transfer database is at schema version %lld", static_cast<long long>(step + 1));
    }
    if (!connection.exec("COMMIT").isOk()) {
        engine::log("server: cannot prepare the transfer database: %s", connection.error());
        return false;
    }
    return true;
}

TransferStore::UploadAnswer PostgresTransferStore::upload(const std::string& archive)
{
    UploadAnswer answer;
    std::string key;
    std::string path;
    std::vector<unsigned char> sealed;
    if (!sealUpload(archive, key, path, sealed, answer))
        return answer;
    std::vector<unsigned char> stored;
    stored.reserve(sealed.size() + sealed.size() / ArchiveCipher::kPieceBytes * ArchiveCipher::kTagBytes + 64);
    if (!m_cipher.encrypt(sealed.data(), sealed.size(), [&stored](const unsigned char* data, std::size_t size) {
            stored.insert(stored.end(), data, data + size);
            return true;
        })) {
        engine::log("server: cannot encrypt an upload");
        answer.errorCode = kTransferServerError;
        return answer;
    }
    sealed.clear();
    sealed.shrink_to_fit();

    const std::int64_t now = m_config.now();
    maybeSweep(now);
    const std::string created = std::to_string(now);
    const std::string size = std::to_string(stored.size());
    // One try of one id: Done, Taken (by another upload) or Failed. After a broken connection
    // the try before may have landed all the same: its own id and path are taken as done.
    enum class Insert { Done, Taken, Failed };
    const auto insert = [&](Connection& connection, const std::string& id, bool afterBreak) {
        const Result inserted = connection.run(kInsertUpload, {id, path, created, size, stored});
        if (!inserted.isOk())
            return Insert::Failed;
        if (inserted.changed() == 1)
            return Insert::Done;
        if (!afterBreak)
            return Insert::Taken;
        const Result owner = connection.run(kUploadPathOf, {id});
        if (!owner.isOk())
            return Insert::Failed;
        return owner.rows() == 1 && owner.text(0, 0) == path ? Insert::Done : Insert::Taken;
    };
    for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
        const std::string id = SecureRandom::text(kIdLength, kIdAlphabet);
        if (id.empty())
            break;
        Insert result = Insert::Failed;
        // Once more on a fresh connection when this one broke: it may have been left over from
        // before a restart of the database.
        for (int round = 0; round < 2; ++round) {
            Lease connection(*this);
            if (!connection)
                break;
            result = insert(*connection, id, round > 0);
            if (result != Insert::Failed)
                break;
            connection.logFailure("an upload");
            if (!connection.broke())
                break;
        }
        if (result == Insert::Done) {
            answer.id = id;
            answer.key = key;
            return answer;
        }
        if (result == Insert::Failed)
            break;
    }
    answer.errorCode = kTransferServerError;
    return answer;
}

TransferStore::LookUpAnswer PostgresTransferStore::lookUp(const std::string& id)
{
    LookUpAnswer answer;
    const std::string normalized = lowerCase(id);
    if (!isWellFormedId(normalized)) {
        answer.errorCode = kTransferNotFound;
        return answer;
    }
    const std::int64_t now = m_config.now();
    maybeSweep(now);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Lease connection(*this);
        if (!connection)
            break;
        const Result found = connection->run(kFindById, {normalized});
        if (!found.isOk()) {
            connection.logFailure("a look-up");
            if (connection.broke())
                continue;
            break;
        }
        if (found.rows() == 0) {
            answer.errorCode = kTransferNotFound;
            return answer;
        }
        const int state = static_cast<int>(found.integer(0, 1));
        if (state == Finished) {
            answer.errorCode = kTransferTakenOver;
            return answer;
        }
        if (state == Expired || now - found.integer(0, 2) >= m_config.retentionSeconds) {
            expire(*connection, normalized);
            answer.errorCode = kTransferExpired;
            return answer;
        }
        answer.path = found.text(0, 0);
        return answer;
    }
    answer.errorCode = kTransferServerError;
    return answer;
}

bool PostgresTransferStore::expire(Connection& connection, const std::string& id)
{
    return connection.run(kExpire, {id}).isOk();
}

std::optional<std::vector<unsigned char>> PostgresTransferStore::download(const std::string& path)
{
    if (!isWellFormedPath(path))
        return std::nullopt;
    const std::int64_t now = m_config.now();
    maybeSweep(now);
    const std::string oldest = std::to_string(now - m_config.retentionSeconds);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Lease connection(*this);
        if (!connection)
            return std::nullopt;
        const Result found = connection->run(kDownload, {path, oldest}, true);
        if (!found.isOk()) {
            connection.logFailure("a download");
            if (connection.broke())
                continue;
            return std::nullopt;
        }
        if (found.rows() != 1)
            return std::nullopt;
        const unsigned char* stored = found.bytes(0, 0);
        const std::size_t size = found.size(0, 0);
        std::vector<unsigned char> bytes;
        std::size_t at = 0;
        const bool decrypted = ArchiveCipher::isEncrypted(stored, size) &&
                               m_cipher.decrypt(
                                   [&](unsigned char* data, std::size_t wanted) {
                                       const std::size_t n = std::min(wanted, size - at);
                                       std::memcpy(data, stored + at, n);
                                       at += n;
                                       return n;
                                   },
                                   bytes);
        if (!decrypted) {
            engine::log("server: a stored archive does not decrypt under the archive key (damaged, or the key changed)");
            return std::nullopt;
        }
        return bytes;
    }
    return std::nullopt;
}

int PostgresTransferStore::remove(const std::string& id)
{
    const std::string normalized = lowerCase(id);
    if (!isWellFormedId(normalized))
        return kTransferNotFound;
    const std::int64_t now = m_config.now();
    maybeSweep(now);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Lease connection(*this);
        if (!connection)
            return kTransferServerError;
        // The row stays locked to the end of the transaction, so that a finish and a cancel
        // arriving at two instances at once are decided one after the other.
        if (!connection->exec("BEGIN").isOk()) {
            connection.logFailure("a removal");
            if (connection.broke())
                continue;
            return kTransferServerError;
        }
        const Result found = connection->run(kFindByIdForUpdate, {normalized});
        if (!found.isOk()) {
            connection.logFailure("a removal");
            if (connection.broke())
                continue;
            connection->exec("ROLLBACK");
            return kTransferServerError;
        }
        int code = kTransferOk;
        bool changed = true;
        if (found.rows() == 0) {
            code = kTransferNotFound;
            changed = false;
        } else {
            const int state = static_cast<int>(found.integer(0, 1));
            Result done;
            if (state == Finished) {
                code = kTransferTakenOver;
                changed = false;
            } else if (state == Expired || now - found.integer(0, 2) >= m_config.retentionSeconds) {
                // Nothing is left to take over; the source device may play again.
                done = connection->run(kExpire, {normalized});
            } else if (state == Fetched) {
                // The target device downloaded the archive and now reports the import done.
                done = connection->run(kFinish, {normalized});
            } else {
                done = connection->run(kCancel, {normalized});
            }
            if (changed && !done.isOk()) {
                connection.logFailure("a removal");
                if (!connection.broke())
                    connection->exec("ROLLBACK");
                return kTransferServerError;
            }
        }
        if (!changed) {
            connection->exec("ROLLBACK");
            return code;
        }
        // A commit whose answer is lost may or may not have happened: error 5, never a guess.
        if (!connection->exec("COMMIT").isOk()) {
            connection.logFailure("a removal");
            return kTransferServerError;
        }
        return code;
    }
    return kTransferServerError;
}

std::size_t PostgresTransferStore::sweep()
{
    bool failed = false;
    return sweepAt(m_config.now(), failed);
}

void PostgresTransferStore::maybeSweep(std::int64_t now)
{
    std::int64_t last = m_lastSweep.load();
    if (now - last < m_config.sweepIntervalSeconds && now >= last)
        return;
    // One thread of this instance sweeps; the others go on.
    if (!m_lastSweep.compare_exchange_strong(last, now))
        return;
    bool failed = false;
    sweepAt(now, failed);
}

std::size_t PostgresTransferStore::sweepAt(std::int64_t now, bool& failed)
{
    m_lastSweep = now;
    failed = false;
    Lease connection(*this);
    if (!connection) {
        failed = true;
        return 0;
    }
    // One instance at a time: a sweep that finds another one at it leaves the work to that one.
    const std::string lockSql = std::string("SELECT pg_try_advisory_xact_lock(") + kSweepLock + ")";
    if (!connection->exec("BEGIN").isOk()) {
        connection.logFailure("the expiry sweep");
        failed = true;
        return 0;
    }
    const Result locked = connection->exec(lockSql.c_str());
    if (!locked.isOk() || locked.rows() != 1 || locked.text(0, 0) != "t") {
        if (!locked.isOk()) {
            connection.logFailure("the expiry sweep");
            failed = true;
        }
        if (!connection.broke())
            connection->exec("ROLLBACK");
        return 0;
    }
    const std::string oldest = std::to_string(now - m_config.retentionSeconds);
    const std::string forgotten = std::to_string(now - m_config.tombstoneSeconds);
    const std::string rate = std::to_string(m_config.clientRequestsPerSecond);
    const std::string burst = std::to_string(m_config.clientBurst);
    const Result expired = connection->run(kExpireDue, {oldest});
    const Result forgot = expired.isOk() ? connection->run(kForgetOld, {forgotten}) : Result();
    const Result rested = forgot.isOk() ? connection->run(kForgetRestedShares, {rate, burst}) : Result();
    if (!rested.isOk() || !connection->exec("COMMIT").isOk()) {
        connection.logFailure("the expiry sweep");
        if (!connection.broke())
            connection->exec("ROLLBACK");
        failed = true;
        return 0;
    }
    const auto count = static_cast<std::size_t>(expired.integer(0, 0));
    if (count > 0 || forgot.changed() > 0)
        engine::log("server: swept %zu expired uploads, forgot %ld old transfers", count, forgot.changed());
    return count;
}

bool PostgresTransferStore::admitClient(const std::string& client, double)
{
    const std::string burst = std::to_string(std::max(m_config.clientBurst, 1.0));
    const std::string rate = std::to_string(std::max(m_config.clientRequestsPerSecond, 0.001));
    for (int attempt = 0; attempt < 2; ++attempt) {
        Lease connection(*this);
        if (!connection)
            return true;
        const Result admitted = connection->run(kAdmitClient, {client, burst, rate});
        if (admitted.isOk() && admitted.rows() == 1)
            return admitted.text(0, 0) == "t";
        connection.logFailure("a client's share");
        if (!connection.broke())
            return true;
    }
    return true;
}

} // namespace server
