#pragma once

#include "TransferStore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The transfer store that several instances share: the index, the sealed archives (encrypted
// as in files, as bytea in a table of their own) and the client shares all live in one
// PostgreSQL database, so that any instance can answer any request. Every change of a
// transfer's state is one statement or one transaction, so that two instances racing on one
// transfer (a finish against a cancel) leave one winner; the expiry sweep runs on one instance at
// a time (an advisory lock). Each instance keeps a few connections with their statements
// prepared; reads take no lock of this process.
//
// An unreachable database answers kTransferServerError (one log line when it goes, one when it
// is back) and never loses an upload that was answered 0: that answer comes only after the
// database has committed it. The schema is created and migrated by the server (table
// schema_version). Nothing is ever put into SQL but through parameters; the URL, which may hold
// the password, is never logged.
class PostgresTransferStore final : public TransferStore {
public:
    // The schema this server writes. A database with a later one is refused at open().
    static constexpr int kSchemaVersion = 1;

    explicit PostgresTransferStore(const ServerConfig& config);
    ~PostgresTransferStore() override;

    [[nodiscard]] bool open() override;
    UploadAnswer upload(const std::string& archive) override;
    LookUpAnswer lookUp(const std::string& id) override;
    std::optional<std::vector<unsigned char>> download(const std::string& path) override;
    int remove(const std::string& id) override;
    std::size_t sweep() override;
    // The share lives in the database, on the database's clock, so that it holds across
    // instances; steadySeconds is not used. A database that cannot be asked lets the request
    // through to be answered by the store (error 5 while it is down).
    bool admitClient(const std::string& client, double steadySeconds) override;
    bool waitsOnNetwork() const override { return true; }

    class Connection;

private:
    class Lease;
    friend class Lease;

    // A connection from the pool (a fresh one when none is idle and fewer than the most are
    // open); null when none can be had (logged once per outage).
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);
    // A connection found broken: it goes, and so do the idle ones (after a restart of the
    // database every one of them is).
    void dropBroken(std::unique_ptr<Connection> connection);
    void noteReachable();
    void noteUnreachable(const char* why);

    bool migrate(Connection& connection);
    void maybeSweep(std::int64_t now);
    std::size_t sweepAt(std::int64_t now, bool& failed);
    // Expires one live transfer; false when the database failed.
    bool expire(Connection& connection, const std::string& id);

    std::mutex m_poolMutex;
    std::condition_variable m_poolFree;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::size_t m_open = 0; // connections out of the pool and idle ones together
    std::atomic<bool> m_unreachable {false};
    std::atomic<std::int64_t> m_lastSweep {0};
};

} // namespace server
