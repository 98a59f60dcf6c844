/*
 * Lets minizip work on memory by supplying the callbacks it would otherwise direct at a file. The
 * constructors fill the callback table and set its opaque pointer to the object, and each callback
 * that touches data casts that pointer back. All of them share one position, which openFile resets
 * and reads, writes and seeks move while keeping it within the data. The static checks recognise
 * an archive that consists of nothing but its end record.
 */
#include "protocol/zipper/MemoryArchive.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>

namespace zipper {

namespace {

constexpr std::size_t kEndRecordSize = 22;

} // namespace

bool MemoryArchive::isEmptyArchive(const std::vector<unsigned char>& bytes)
{
    return isEmptyArchive(bytes.data(), bytes.size());
}

bool MemoryArchive::isEmptyArchive(const unsigned char* data, std::size_t size)
{
    // Signature "PK\5\6", then disk numbers and entry counts, all zero; the comment may follow.
    if (size < kEndRecordSize) {
        return false;
    }
    const unsigned char signature[4] = {'P', 'K', 5, 6};
    if (std::memcmp(data, signature, sizeof signature) != 0) {
        return false;
    }
    // The comment length is little-endian in the last two bytes of the record: 5 and 1 give 5 +
    // 256 = 261, so the archive must then be exactly 283 bytes long. Trailing bytes beyond the
    // comment make the answer false.
    const std::size_t commentSize = data[20] | (data[21] << 8);
    return std::all_of(data + 4, data + 12, [](unsigned char b) { return b == 0; })
           && size == kEndRecordSize + commentSize;
}

bool MemoryArchive::isEmptyArchiveFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Room for the longest end record, 22 + 65535 = 65557 bytes. A larger file fills the buffer
    // without reaching its end, so eof stays unset and the file is not taken for empty, however
    // large it is.
    std::vector<unsigned char> head(kEndRecordSize + 0xffff);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return in.eof() && isEmptyArchive(head);
}

// The delegated constructor installs the callbacks; a non-null m_view then makes data() and size()
// ignore the empty m_bytes.
MemoryArchive::MemoryArchive(const unsigned char* data, std::size_t size)
    : MemoryArchive()
{
    m_view = data;
    m_viewSize = size;
}

MemoryArchive::MemoryArchive(std::vector<unsigned char> bytes)
    : m_bytes(std::move(bytes))
{
    m_functions.zopen64_file = &MemoryArchive::openFile;
    m_functions.zread_file = &MemoryArchive::readFile;
    m_functions.zwrite_file = &MemoryArchive::writeFile;
    m_functions.ztell64_file = &MemoryArchive::tellFile;
    m_functions.zseek64_file = &MemoryArchive::seekFile;
    m_functions.zclose_file = &MemoryArchive::closeFile;
    m_functions.zerror_file = &MemoryArchive::errorFile;
    m_functions.opaque = this;
}

voidpf ZCALLBACK MemoryArchive::openFile(voidpf opaque, const void*, int mode)
{
    auto* self = static_cast<MemoryArchive*>(opaque);
    // Creating starts from nothing, which borrowed bytes cannot do. Other modes keep the content,
    // so an existing archive can be read or appended to.
    if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0) {
        if (self->m_view != nullptr) {
            return nullptr;
        }
        self->m_bytes.clear();
    }
    self->m_position = 0;
    self->m_shortRead = false;
    // minizip takes null for a failed open, so some non-null stream is needed; the callbacks find
    // the object through opaque instead.
    return self;
}

uLong ZCALLBACK MemoryArchive::readFile(voidpf opaque, voidpf, void* buffer, uLong size)
{
    auto* self = static_cast<MemoryArchive*>(opaque);
    // This cannot wrap, because the position never exceeds size().
    const std::uint64_t available = self->size() - self->m_position;
    const std::uint64_t count = std::min<std::uint64_t>(size, available);
    if (count > 0) {
        std::memcpy(buffer, self->data() + self->m_position, count);
    }
    self->m_position += count;
    // minizip takes a short read as success unless the error function reports it.
    if (count < size) {
        self->m_shortRead = true;
    }
    return static_cast<uLong>(count);
}

uLong ZCALLBACK MemoryArchive::writeFile(voidpf opaque, voidpf, const void* buffer, uLong size)
{
    auto* self = static_cast<MemoryArchive*>(opaque);
    if (size == 0 || self->m_view != nullptr) {
        return 0;
    }
    // Writing inside the buffer overwrites and only the part beyond the end grows it. minizip
    // relies on this when it goes back to fill in sizes and the CRC in an entry's local header.
    const std::uint64_t end = self->m_position + size;
    if (end > self->m_bytes.size()) {
        self->m_bytes.resize(end);
    }
    std::memcpy(self->m_bytes.data() + self->m_position, buffer, size);
    self->m_position = end;
    return size;
}

ZPOS64_T ZCALLBACK MemoryArchive::tellFile(voidpf opaque, voidpf)
{
    return static_cast<MemoryArchive*>(opaque)->m_position;
}

long ZCALLBACK MemoryArchive::seekFile(voidpf opaque, voidpf, ZPOS64_T offset, int origin)
{
    auto* self = static_cast<MemoryArchive*>(opaque);
    std::uint64_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = self->m_position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = self->size(); break;
    default: return -1;
    }
    // minizip passes negative moves as wrapped unsigned offsets (end - n): compare after adding.
    const std::uint64_t target = base + offset;
    // With 100 bytes, the end as origin and an offset of -22, the unsigned sum wraps round to 78.
    // A move to before the start wraps to a huge value instead and is refused like one past the
    // end.
    if (target > self->size()) {
        return -1;
    }
    self->m_position = target;
    return 0;
}

int ZCALLBACK MemoryArchive::closeFile(voidpf, voidpf)
{
    // The bytes stay in place, since the finished archive is fetched through bytes() after the
    // handle is closed.
    return 0;
}

int ZCALLBACK MemoryArchive::errorFile(voidpf opaque, voidpf)
{
    auto* self = static_cast<MemoryArchive*>(opaque);
    const bool shortRead = self->m_shortRead;
    // Reporting clears the mark, so one short read is not blamed on later operations.
    self->m_shortRead = false;
    return shortRead ? 1 : 0;
}

} // namespace zipper
