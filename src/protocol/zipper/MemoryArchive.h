#pragma once

#include <minizip/ioapi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zipper {

// A growable byte buffer that minizip reads and writes as if it were the archive file; the
// system's minizip has no in-memory backend of its own. The functions handed out by
// fileFunctions() point back at this object, so it is neither copied nor moved and must outlive
// the zip handle opened with them. One thread at a time.
class MemoryArchive {
public:
    explicit MemoryArchive(std::vector<unsigned char> bytes = {});
    // Reads size bytes at data without copying them: they must outlive this object, and writes fail.
    MemoryArchive(const unsigned char* data, std::size_t size);
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    // For zipOpen2_64 / unzOpen2_64; the file name passed with them is ignored.
    zlib_filefunc64_def* fileFunctions() { return &m_functions; }

    // The archive as written (not for a borrowed one).
    const std::vector<unsigned char>& bytes() const { return m_bytes; }

    // True for bytes that are just an end record without entries, the archive that closing a
    // writer with nothing added leaves. minizip cannot open it (it takes an end record found at
    // offset 0 for none found), so writers start afresh and readers see it as empty.
    static bool isEmptyArchive(const std::vector<unsigned char>& bytes);
    static bool isEmptyArchive(const unsigned char* data, std::size_t size);
    // The same for what this object reads.
    bool isEmpty() const { return isEmptyArchive(data(), size()); }
    // The same for the archive file at path.
    static bool isEmptyArchiveFile(const std::string& path);

private:
    const unsigned char* data() const { return m_view != nullptr ? m_view : m_bytes.data(); }
    std::size_t size() const { return m_view != nullptr ? m_viewSize : m_bytes.size(); }

    static voidpf ZCALLBACK openFile(voidpf opaque, const void* name, int mode);
    static uLong ZCALLBACK readFile(voidpf opaque, voidpf stream, void* buffer, uLong size);
    static uLong ZCALLBACK writeFile(voidpf opaque, voidpf stream, const void* buffer, uLong size);
    static ZPOS64_T ZCALLBACK tellFile(voidpf opaque, voidpf stream);
    static long ZCALLBACK seekFile(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int ZCALLBACK closeFile(voidpf opaque, voidpf stream);
    static int ZCALLBACK errorFile(voidpf opaque, voidpf stream);

    std::vector<unsigned char> m_bytes;
    const unsigned char* m_view = nullptr; // the borrowed bytes, when set
    std::size_t m_viewSize = 0;
    std::uint64_t m_position = 0; // next byte read or written, at most size()
    bool m_shortRead = false;     // a read ran past the end: minizip asks errorFile about it
    zlib_filefunc64_def m_functions {};
};

} // namespace zipper
