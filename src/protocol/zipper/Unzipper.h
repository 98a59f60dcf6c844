#pragma once

#include "protocol/zipper/MemoryArchive.h"
#include "protocol/zipper/ZipEntry.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zipper {

// Reads zip archives from a file, a byte vector, bytes in place or a stream: stored and deflated
// entries, zip64, and entries under the traditional PKWARE encryption (given the password; entries
// without encryption ignore it).
//
// Extraction never writes outside the target directory: entry names that are absolute or have a
// ".." component (with "/" or "\" as separator), and entries that are symbolic links, are refused
// and make the result false; a link already present below the target is never followed.
//
// Nothing here throws. An error is logged once, kept as error() and makes the operation return
// false. One thread at a time.
class Unzipper {
public:
    // Error: "Error loading zip file!".
    explicit Unzipper(const std::string& zipname, const std::string& password = "");
    // The bytes are copied. Error: "Error loading zip in memory!".
    explicit Unzipper(const std::vector<unsigned char>& buffer, const std::string& password = "");
    // Reads size bytes at data where they are, without a copy: they must outlive the reader.
    // Error: "Error loading zip in memory!".
    Unzipper(const unsigned char* data, std::size_t size, const std::string& password = "");
    // The stream's whole content is read now. Error: "Error loading zip in memory!".
    explicit Unzipper(std::istream& buffer, const std::string& password = "");
    ~Unzipper();

    Unzipper(const Unzipper&) = delete;
    Unzipper& operator=(const Unzipper&) = delete;

    // The entries in archive order, up to the first one without a name.
    std::vector<ZipEntry> entries();

    // Extracts every entry below destination (the working directory when it is ""), creating
    // directories as needed. An entry whose file cannot be created is skipped; a refused name or
    // an error makes the result false, and an error (a bad password, a damaged entry) ends the
    // extraction. Entries written before that stay.
    [[nodiscard]] bool extract(const std::string& destination = "");
    // As above, writing each entry named in alternativeNames under the mapped name instead.
    [[nodiscard]] bool extract(const std::string& destination,
                               const std::map<std::string, std::string>& alternativeNames);

    // One entry, by its exact name. False when there is no such entry, it was refused or skipped,
    // or an error occurred.
    [[nodiscard]] bool extractEntry(const std::string& name, const std::string& destination = "");
    [[nodiscard]] bool extractEntryToStream(const std::string& name, std::ostream& stream);
    // Appends the entry's bytes to vec. Entries declaring more than kMaxMemoryEntryBytes are
    // refused so that a hostile archive cannot exhaust memory.
    [[nodiscard]] bool extractEntryToMemory(const std::string& name, std::vector<unsigned char>& vec);

    // The bytes of one entry as they are inflated, piece by piece; false stops the reading.
    using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;
    // Streams the current entry's bytes into a sink; false on an error (logged, kept as error()).
    using EntryReader = std::function<bool(const Sink& sink)>;
    // Called for each entry in archive order with its listing, its declared CRC-32 and a reader
    // for its bytes (which may be left unread); false ends the walk.
    using EntryVisitor = std::function<bool(const ZipEntry& entry, std::uint32_t crc, const EntryReader& read)>;
    // Walks every entry once, up to the first one without a name, without looking any up by name:
    // the way to read each entry of a large archive, and the only one that cannot be fooled by two
    // entries of the same name. False when the visitor stopped the walk or the directory is damaged.
    [[nodiscard]] bool visitEntries(const EntryVisitor& visit);

    void close();

    bool isOpen() const { return m_isOpen; }
    // The last error's text, "" when there was none.
    const std::string& error() const { return m_error; }

    static constexpr std::uint64_t kMaxMemoryEntryBytes = std::uint64_t {1} << 30; // 1 GiB

private:
    enum class Outcome { Written, Skipped, Refused, Failed };

    void openMemory();
    bool currentEntryInfo(std::string& name, void* info);
    Outcome extractCurrent(const std::string& destination, const std::string& targetName);
    bool readCurrent(const std::string& name, const void* info, const Sink& sink);
    bool readCurrentPlain(const std::string& name, const Sink& sink);
    bool readCurrentEncrypted(const std::string& name, const void* info, const Sink& sink);
    bool locate(const std::string& name);
    bool fail(const std::string& message);

    std::string m_password;
    std::string m_zipname;
    bool m_isOpen = false;
    void* m_zip = nullptr;                   // minizip's unzFile while open; null for an empty archive
    std::unique_ptr<MemoryArchive> m_memory; // the archive bytes for a vector or stream source
    std::string m_error;
};

} // namespace zipper
