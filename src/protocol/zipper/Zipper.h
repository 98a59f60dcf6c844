#pragma once

#include "protocol/zipper/MemoryArchive.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zipper {

// Writes zip archives: to a file, to a byte vector or to a stream. Entries without a password are
// written by minizip; entries with one use the traditional PKWARE encryption, which the standard
// zip tools read with the same password.
//
// Nothing here throws. An error is logged once, kept as error() and makes the operation return
// false; a writer that failed to open stays closed and refuses to add. One thread at a time.
class Zipper {
public:
    // Bits of the flags passed to add().
    enum zipFlags {
        Store = 0x00,  // neither bit: stored without compression
        Faster = 0x08, // deflate at level 1 (unless Better is set too)
        Better = 0x10, // deflate at level 9 (what the game uses)
    };

    // Opens the archive file for adding entries when it exists (and is not empty), otherwise
    // creates it. Error: "Error creating zip in file!".
    explicit Zipper(const std::string& zipname);
    Zipper(const std::string& zipname, const std::string& password);
    // The vector's content is the starting archive (added to when not empty); close() writes the
    // archive back into it. The vector is not owned and must outlive the writer.
    // Error: "Error creating zip in memory!".
    explicit Zipper(std::vector<unsigned char>& buffer, const std::string& password = "");
    // As for a vector: the stream's whole content is the starting archive and close() writes the
    // archive over the stream from its start. Not owned; must outlive the writer.
    explicit Zipper(std::iostream& buffer, const std::string& password = "");
    ~Zipper();

    Zipper(const Zipper&) = delete;
    Zipper& operator=(const Zipper&) = delete;

    // Adds one entry named nameInZip from the whole stream (read from its start). False for an
    // empty name, when the writer is closed, or when any piece could not be written. Error when the
    // entry cannot be opened: "Error adding '<name>' to zip".
    [[nodiscard]] bool add(std::istream& source, const std::string& nameInZip, int flags = Better);

    // One piece of an entry's bytes handed to the writer; false when it could not be written.
    using Writer = std::function<bool(const unsigned char* data, std::size_t size)>;
    // Calls the writer for each piece of an entry's bytes, in order; false abandons the entry.
    using Producer = std::function<bool(const Writer& write)>;
    // Adds one entry named nameInZip whose bytes come piece by piece from produce, so that they
    // are never held whole: size is their count and crc their CRC-32, both known beforehand (an
    // encrypted entry's header carries the CRC). False when the bytes produced differ from size
    // or crc, when produce gives up, or when any piece could not be written.
    [[nodiscard]] bool add(const Producer& produce, const std::string& nameInZip, std::uint64_t size,
                           std::uint32_t crc, int flags = Better);

    // Adds a file under its file name, or every file below a directory. A directory given with a
    // trailing "/" gives each file's own name (subdirectory parts are dropped); without it, each
    // entry keeps its path below the directory. False when the path is missing or any file failed.
    [[nodiscard]] bool add(const std::string& fileOrFolderPath, int flags = Better);

    // Reopens a closed writer, appending to what it wrote before. Errors: "Error opening zip file!",
    // "Error opening zip memory!".
    bool open();
    // Finishes the archive (its central directory) and, for a memory target, writes it back.
    // False when that could not be written, so the archive is not whole (error() says why); a
    // closed writer does nothing and answers true.
    bool close();

    bool isOpen() const { return m_isOpen; }
    // The last error's text, "" when there was none.
    const std::string& error() const { return m_error; }

private:
    enum class Target { File, Vector, Stream };

    bool openArchive(const char* fileError, const char* memoryError);
    // What an entry's bytes must come to: the CRC always for an encrypted entry (its header
    // carries it), the size and CRC both when known says so.
    struct Expected {
        bool known = false;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
    };

    bool addEntry(std::istream& source, const std::string& nameInZip, int flags, std::time_t modified);
    bool addProduced(const Producer& produce, const std::string& nameInZip, int flags, bool zip64,
                     std::time_t modified, const Expected& expected);
    bool addPlainEntry(const Producer& produce, const std::string& nameInZip, int flags, bool zip64,
                       std::time_t modified, const Expected& expected);
    bool addEncryptedEntry(const Producer& produce, const std::string& nameInZip, int flags, bool zip64,
                           std::time_t modified, const Expected& expected);
    bool addFile(const std::string& path, const std::string& nameInZip, int flags);
    bool fail(const std::string& message);

    std::string m_password;
    std::string m_zipname;
    Target m_target = Target::File;
    std::vector<unsigned char>* m_vector = nullptr; // not owned; set for Target::Vector
    std::iostream* m_stream = nullptr;              // not owned; set for Target::Stream
    bool m_isOpen = false;
    void* m_zip = nullptr;                   // minizip's zipFile while open
    std::unique_ptr<MemoryArchive> m_memory; // the archive bytes while a memory target is open
    std::string m_error;
};

} // namespace zipper
