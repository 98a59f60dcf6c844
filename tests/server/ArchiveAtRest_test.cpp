/*
 * Checks how uploaded archives lie on disk and how the work of sealing them is limited. The store
 * tests upload through SqliteTransferStore, look up the returned id to learn the path, then
 * compare two views of one archive: the bytes download() hands out and the bytes of the file under
 * uploads. The cipher is also driven directly through in-memory callbacks, with whole, cut,
 * altered and lengthened input. The gate is tried with real threads, first on its own and then
 * behind eight simultaneous uploads. The fixture holds the configuration, so a test that needs
 * other limits sets them before it builds its store.
 */
#include "ArchiveCipher.h"
#include "SealingGate.h"
#include "SqliteTransferStore.h"

#include "ServerTestSupport.h"

#include "protocol/zipper/Unzipper.h"

#include <algorithm>
#include <fstream>
#include <thread>

namespace servertest {
namespace {

std::vector<unsigned char> readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector rather than an error, so a wrong path
    // shows up only in the checks that follow.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Truncating matters when the new content is shorter than the old, which would otherwise leave
    // its tail behind. The stream closes on return, so a later read finds the bytes written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool contains(const std::vector<unsigned char>& haystack, const std::vector<unsigned char>& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class ArchiveAtRestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = makeTempDirectory();
        ASSERT_FALSE(m_root.empty());
        m_config.dataDirectory = m_root;
        // The clock stands still, so nothing expires while a test runs.
        m_config.clock = [] { return kStartTime; };
        m_config.archiveKey = "8f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Takes the path as lookUp() returns it, without the extension, and names the file the store
    // keeps for it.
    std::string storedFile(const std::string& path) const { return m_root + "/uploads/" + path + ".zip"; }

    std::string m_root;
    server::ServerConfig m_config;
};

// A copy of the data directory alone gives the traditional zip archive away to a key search over
// the ten-digit number; stored under the server's key it gives nothing.
TEST_F(ArchiveAtRestTest, TheStoredFileIsNotTheGamesArchiveAndSendsAsIt)
{
    // Filled by photoSizedArchive() with the picture it packs, to be compared with what comes out
    // at the end.
    std::string photo;
    const std::string upload = photoSizedArchive(photo);
    server::SqliteTransferStore store(m_config);
    ASSERT_TRUE(store.open());
    const auto answer = store.upload(upload);
    ASSERT_EQ(answer.errorCode, 0);
    const std::string path = store.lookUp(answer.id).path;
    const std::vector<unsigned char> stored = readFile(storedFile(path));

    const auto sent = store.download(path);
    ASSERT_TRUE(sent);
    zipper::Unzipper game(*sent, answer.key);
    std::vector<unsigned char> picture;
    ASSERT_TRUE(game.extractEntryToMemory("1700000000.png", picture));
    EXPECT_EQ(std::string(picture.begin(), picture.end()), photo);

    // These are the signatures that open a zip's local file header and its central directory
    // header. Finding either would show that the zip structure is still readable on disk.
    EXPECT_FALSE(contains(stored, {'P', 'K', 3, 4}));
    EXPECT_FALSE(contains(stored, {'P', 'K', 1, 2}));
    // Bytes 100 to 163 of the archive, a run of 64 that is far too long to turn up in other data
    // by chance. The archive must be at least 164 bytes long.
    const std::vector<unsigned char> middle(sent->begin() + 100, sent->begin() + 164);
    EXPECT_FALSE(contains(stored, middle));
    // Even the transfer's own key does not help here, because the stored bytes do not open as a
    // zip.
    EXPECT_FALSE(zipper::Unzipper(stored, answer.key).isOpen());

    // The server's key, and nothing else, turns it back into the same bytes.
    server::ArchiveCipher::Key key {};
    ASSERT_TRUE(server::ArchiveCipher::parseKey(m_config.archiveKey, key));
    std::size_t offset = 0;
    std::vector<unsigned char> decrypted;
    ASSERT_TRUE(server::ArchiveCipher(key).decrypt(
        [&](unsigned char* data, std::size_t size) {
            // Hands out what is left when less than the requested size remains, and 0 at the end.
            // With 100 bytes stored and 96 already read, a request for 16 gets 4.
            const std::size_t count = std::min(size, stored.size() - offset);
            std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(offset), count, data);
            offset += count;
            return count;
        },
        decrypted));
    EXPECT_EQ(decrypted, *sent);

    // Under another key the archive is not sent at all.
    server::ServerConfig otherKey = m_config;
    // Sixty-four sevens are a well-formed key, so this store opens and the refusal comes from the
    // archive, not from the configuration.
    otherKey.archiveKey = std::string(64, '7');
    server::SqliteTransferStore other(otherKey);
    ASSERT_TRUE(other.open());
    EXPECT_FALSE(other.download(path));
}

TEST_F(ArchiveAtRestTest, ArchivesStoredBeforeTheKeyAreSentAndEncryptedAtTheNextStart)
{
    std::string path;
    std::string key;
    std::vector<unsigned char> sent;
    {
        // This store lives in an inner scope, so it is gone before the second one opens the same
        // data directory.
        server::SqliteTransferStore store(m_config);
        ASSERT_TRUE(store.open());
        const auto answer = store.upload(saveArchive());
        ASSERT_EQ(answer.errorCode, 0);
        key = answer.key;
        path = store.lookUp(answer.id).path;
        sent = *store.download(path);
        // As an earlier server stored it: the game's archive itself.
        writeFile(storedFile(path), sent);
        // The running store has to recognise the plain file and send it unchanged, since files are
        // converted only at a start.
        const auto again = store.download(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, sent);
    }
    server::SqliteTransferStore reopened(m_config);
    ASSERT_TRUE(reopened.open());
    const std::vector<unsigned char> stored = readFile(storedFile(path));
    // No key is passed in: the answer comes from the stored bytes alone.
    EXPECT_TRUE(server::ArchiveCipher::isEncrypted(stored.data(), stored.size()));
    EXPECT_FALSE(contains(stored, {'P', 'K', 3, 4}));
    const auto after = reopened.download(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, sent);
    // The conversion must leave no half-written file behind. The call throws if the directory does
    // not exist, so its presence is checked as well.
    EXPECT_TRUE(std::filesystem::is_empty(m_root + "/incoming"));
}

TEST_F(ArchiveAtRestTest, AStoreWithoutAUsableKeyDoesNotOpen)
{
    // The last candidate has the full 64 characters but begins with a letter that is no
    // hexadecimal digit, so checking the length alone would let it through.
    for (const char* key : {"", "abc", "g0112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"}) {
        server::ServerConfig config = m_config;
        config.archiveKey = key;
        server::SqliteTransferStore store(config);
        EXPECT_FALSE(store.open()) << key;
    }
}

TEST(ArchiveCipher, RoundTripsEverySizeAndRefusesEveryDamage)
{
    server::ArchiveCipher::Key key {};
    ASSERT_TRUE(server::ArchiveCipher::parseKey(std::string(64, 'a'), key));
    const server::ArchiveCipher cipher(key);
    constexpr std::size_t kPiece = server::ArchiveCipher::kPieceBytes;

    // Collects the output of encrypt() piece by piece; the callback returns true to report that
    // the bytes were taken. EXPECT is used because ASSERT cannot return from a lambda that yields
    // a vector.
    auto seal = [&](const std::vector<unsigned char>& plain) {
        std::vector<unsigned char> out;
        EXPECT_TRUE(cipher.encrypt(plain.data(), plain.size(), [&](const unsigned char* data, std::size_t size) {
            out.insert(out.end(), data, data + size);
            return true;
        }));
        return out;
    };
    // The cipher is a parameter so that the same reader serves the wrong-key case below. The
    // offset is local, so a call starts again at the first stored byte.
    auto open = [](const server::ArchiveCipher& with, const std::vector<unsigned char>& stored,
                   std::vector<unsigned char>& plain) {
        std::size_t offset = 0;
        return with.decrypt(
            [&](unsigned char* data, std::size_t size) {
                const std::size_t count = std::min(size, stored.size() - offset);
                std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(offset), count, data);
                offset += count;
                return count;
            },
            plain);
    };

    // The sizes sit on both sides of a piece's edge, where a last piece may be missing, full or
    // one byte long.
    for (const std::size_t size : {std::size_t {0}, std::size_t {1}, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece}) {
        std::vector<unsigned char> plain(size);
        // Because 31 is odd, the pattern passes through all 256 byte values before repeating: 7,
        // 38, 69 and so on.
        for (std::size_t i = 0; i < size; ++i)
            plain[i] = static_cast<unsigned char>(i * 31 + 7);
        const std::vector<unsigned char> stored = seal(plain);
        std::vector<unsigned char> back;
        ASSERT_TRUE(open(cipher, stored, back)) << size;
        EXPECT_EQ(back, plain) << size;
        EXPECT_NE(seal(plain), stored) << size << ": each file has its own salt";

        // Cut at a piece's edge, in a piece, just before the end; one bit flipped; one byte more.
        std::vector<std::pair<std::string, std::vector<unsigned char>>> damaged;
        // For short content the third cut would lie past the end, so it is limited to one byte
        // less than the file and repeats the second.
        for (const std::size_t cut : {server::ArchiveCipher::kHeaderBytes, stored.size() - 1,
                                      std::min(stored.size() - 1, server::ArchiveCipher::kHeaderBytes + kPiece + 16)})
            damaged.emplace_back("cut at " + std::to_string(cut), std::vector<unsigned char>(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(cut)));
        std::vector<unsigned char> flipped = stored;
        // The index stays inside the file only if that has more than 24 bytes. In a file of 100
        // bytes it is byte 62 that changes.
        flipped[flipped.size() / 2 + 12] ^= 0x04;
        damaged.emplace_back("a flipped bit", flipped);
        std::vector<unsigned char> longer = stored;
        longer.push_back(0);
        damaged.emplace_back("a byte more", longer);
        for (const auto& [what, bytes] : damaged) {
            std::vector<unsigned char> refused;
            EXPECT_FALSE(open(cipher, bytes, refused)) << size << ", " << what;
            // Pieces that read well before the damage was met must not be handed out either.
            EXPECT_TRUE(refused.empty()) << size << ", " << what;
        }

        server::ArchiveCipher::Key otherKey {};
        ASSERT_TRUE(server::ArchiveCipher::parseKey(std::string(64, 'b'), otherKey));
        std::vector<unsigned char> refused;
        EXPECT_FALSE(open(server::ArchiveCipher(otherKey), stored, refused)) << size;
    }
}

// Waiting is watched through occupied(), never through the clock.
TEST(SealingGate, LetsAFewThroughQueuesSomeInOrderAndTurnsTheRestAway)
{
    // One place for sealing and two for waiting, so a fourth caller is refused.
    server::SealingGate gate(1, 2);
    // Held through a pointer so that reset() can give the place back at a chosen moment.
    auto first = std::make_unique<server::SealingGate::Ticket>(gate.enter());
    ASSERT_TRUE(*first);

    std::vector<int> order;
    std::mutex orderMutex;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&, i] {
            // The ticket is declared before the lock and therefore released after it. With one
            // place in the gate, the next waiter cannot enter until this one has written its
            // number.
            const server::SealingGate::Ticket ticket = gate.enter();
            std::lock_guard<std::mutex> lock(orderMutex);
            order.push_back(ticket ? i : -1);
        });
        // The next waiter is started only once this one has drawn its ticket.
        while (gate.occupied() < static_cast<std::size_t>(i + 2))
            std::this_thread::yield();
    }
    EXPECT_FALSE(gate.enter()) << "one sealing and two waiting fill the gate";
    {
        // The lock ends with this block; keeping it until the joins would block the waiters for
        // good.
        std::lock_guard<std::mutex> lock(orderMutex);
        EXPECT_TRUE(order.empty());
    }
    first.reset();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(order, (std::vector<int> {0, 1}));
    EXPECT_EQ(gate.occupied(), 0u);
    EXPECT_TRUE(gate.enter());
}

// Eight small uploads that each unpack to the limit, at once: all are sealed, each into a small
// archive holding every byte (bench/upload_sealing measures the memory this takes).
TEST_F(ArchiveAtRestTest, UploadsUnpackingToTheLimitAtOnceAreAllSealed)
{
    m_config.maxUnpackedBytes = 32 * server::ServerConfig::kMiB;
    // Two sealing and six waiting make eight, the number of clients below, so none of them is
    // turned away.
    m_config.sealingAtOnce = 2;
    m_config.sealingQueue = 6;
    std::vector<unsigned char> bomb;
    {
        zipper::Zipper writer(bomb);
        std::stringstream zeros(std::string(m_config.maxUnpackedBytes - 16, '\0'));
        ASSERT_TRUE(writer.add(zeros, "data.json"));
        writer.close();
    }
    const std::string upload(bomb.begin(), bomb.end());
    server::SqliteTransferStore store(m_config);
    ASSERT_TRUE(store.open());
    // Sized before the threads start, so the elements do not move, and a thread writes only to its
    // own element without a lock.
    std::vector<server::TransferStore::UploadAnswer> answers(8);
    std::vector<std::thread> clients;
    for (auto& answer : answers)
        clients.emplace_back([&] { answer = store.upload(upload); });
    for (std::thread& client : clients)
        client.join();
    for (const auto& answer : answers) {
        ASSERT_EQ(answer.errorCode, 0);
        const auto sent = store.download(store.lookUp(answer.id).path);
        ASSERT_TRUE(sent);
        EXPECT_LT(sent->size(), 1024u * 1024);
        zipper::Unzipper game(*sent, answer.key);
        const auto entries = game.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].uncompressedSize, m_config.maxUnpackedBytes - 16);
    }
}

} // namespace
} // namespace servertest
