#pragma once

// Tests that run against both transfer stores: SQLite in a data directory, and PostgreSQL in a
// real server started for the test program (a fresh database for every test). Where PostgreSQL
// cannot be started the PostgreSQL cases are skipped with the reason.

#include "ServerTestSupport.h"
#include "TransferStore.h"

#include "PostgresTestServer.h"

#include <atomic>
#include <memory>

namespace servertest {

enum class Backend { Sqlite, Postgres };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// The one PostgreSQL of this test program, started on first use and stopped with the program
// (and by the kernel if the program dies: see PostgresTestServer).
inline testsupport::PostgresTestServer& sharedPostgres()
{
    static testsupport::PostgresTestServer server;
    return server;
}

// The URL of a new database of its own; empty with `reason` set when there is no PostgreSQL.
inline std::string freshDatabase(std::string& reason)
{
    static std::atomic<int> counter {0};
    testsupport::PostgresTestServer& server = sharedPostgres();
    if (!server.isRunning()) {
        reason = "PostgreSQL cannot run here: " + server.reason();
        return {};
    }
    const std::string url = server.createDatabase("transfers_" + std::to_string(::getpid()) + "_" +
                                                  std::to_string(counter.fetch_add(1)));
    if (url.empty())
        reason = "cannot create a database in the test's PostgreSQL";
    return url;
}

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
        m_config.dataDirectory = m_root;
        m_config.clock = [this] { return m_now.load(); };
        if (GetParam() == Backend::Postgres) {
            std::string reason;
            m_config.databaseUrl = freshDatabase(reason);
            if (m_config.databaseUrl.empty())
                GTEST_SKIP() << reason;
        }
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::unique_ptr<server::TransferStore> openStore() const
    {
        auto store = server::TransferStore::create(m_config);
        EXPECT_TRUE(store->open());
        return store;
    }

    std::string m_root;
    std::atomic<std::int64_t> m_now {kStartTime};
    server::ServerConfig m_config;
};

} // namespace servertest
