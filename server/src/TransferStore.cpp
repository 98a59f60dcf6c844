/*
 * Chooses the storage backend from the configured database URL and holds work that does not depend
 * on that choice: checking ids and paths, admitting clients and sealing an upload. sealUpload
 * draws a fresh key and path, then runs the sealer with a callback into the gate, so that only
 * large archives need a place. It stores nothing and leaves the id to its caller.
 */
#include "TransferStore.h"

#include "PostgresTransferStore.h"
#include "SecureRandom.h"
#include "SqliteTransferStore.h"
#include "TransferCode.h"

#include <engine/core/Log.h>

namespace server {

namespace {

ArchiveCipher::Key parsedKey(const std::string& hex, bool& parsed)
{
    ArchiveCipher::Key key {};
    parsed = ArchiveCipher::parseKey(hex, key);
    return key;
}

} // namespace

bool TransferStore::isPostgresUrl(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, so this is a case-sensitive
    // prefix test.
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

std::unique_ptr<TransferStore> TransferStore::create(const ServerConfig& config)
{
    if (isPostgresUrl(config.databaseUrl))
        return std::make_unique<PostgresTransferStore>(config);
    return std::make_unique<SqliteTransferStore>(config);
}

// Members initialise in declaration order, so m_hasArchiveKey must stay declared before m_cipher:
// parsedKey sets it while m_cipher is built, and a later default initialiser would reset it to
// false.
TransferStore::TransferStore(const ServerConfig& config)
    : m_config(config)
    , m_cipher(parsedKey(config.archiveKey, m_hasArchiveKey))
    , m_sealer(config.maxUnpackedBytes, config.maxArchiveEntries)
    , m_gate(config.sealingAtOnce, config.sealingQueue)
    , m_limiter(config.clientRequestsPerSecond, config.clientBurst)
{
}

TransferStore::~TransferStore() = default;

bool TransferStore::admitClient(const std::string& client, double steadySeconds)
{
    return m_limiter.admit(client, steadySeconds);
}

bool TransferStore::isWellFormedId(const std::string& id)
{
    if (id.size() != kIdLength)
        return false;
    // Capitals are refused, as the alphabet has none; a typed id needs lowerCase first.
    return id.find_first_not_of(kIdAlphabet) == std::string::npos;
}

bool TransferStore::isWellFormedPath(const std::string& path)
{
    // That is 33 characters with the slash at index 2; testing the length first ensures path[2]
    // exists.
    if (path.size() != kPathBytes * 2 + 1 || path[2] != '/')
        return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (i == 2)
            continue;
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string TransferStore::lowerCase(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool TransferStore::sealUpload(const std::string& archive, std::string& key, std::string& path,
                               std::vector<unsigned char>& sealed, UploadAnswer& answer)
{
    key = SecureRandom::text(kKeyLength, kKeyAlphabet);
    const std::string pathHex = SecureRandom::hex(kPathBytes);
    if (key.empty() || pathHex.empty()) {
        answer.errorCode = kTransferServerError;
        return false;
    }
    path = pathHex.substr(0, 2) + "/" + pathHex.substr(2);

    // Sealing is the slow part; the large ones go a few at a time.
    SealingGate::Ticket ticket;
    // The ticket lives outside the callback so that the place is held until sealUpload returns,
    // not just while admit runs. An archive of exactly sealingFreeBytes needs none.
    const auto admit = [&](std::uint64_t unpackedBytes) {
        if (unpackedBytes <= m_config.sealingFreeBytes)
            return true;
        ticket = m_gate.enter();
        return static_cast<bool>(ticket);
    };
    const UploadSealer::Result sealing = m_sealer.seal(archive, key, sealed, admit);
    if (sealing == UploadSealer::Result::Busy) {
        answer.errorCode = kTransferBusy;
        return false;
    }
    if (sealing != UploadSealer::Result::Sealed) {
        engine::log("server: upload refused (%zu bytes): %s", archive.size(), UploadSealer::describe(sealing));
        // The default covers NotAnArchive, UnsafeName and DuplicateName, which are faults of the
        // upload itself.
        switch (sealing) {
        case UploadSealer::Result::TooLarge: answer.errorCode = kTransferTooLarge; break;
        case UploadSealer::Result::Failed: answer.errorCode = kTransferServerError; break;
        default: answer.errorCode = kTransferBadRequest; break;
        }
        return false;
    }
    return true;
}

} // namespace server
