/*
 * Opens a zip from a file, a buffer or a stream, then lists its entries, visits them or unpacks
 * them to files, streams or memory. minizip keeps one current entry per handle: each operation
 * first moves there, by stepping through the directory or through locate, and currentEntryInfo and
 * readCurrent then work on that entry. readCurrent chooses the plain or the encrypted path, and
 * both hand unpacked chunks to a Sink that can stop them by returning false. An archive without
 * entries counts as open although its handle is null, so m_isOpen and m_zip are tested separately.
 */
#include "protocol/zipper/Unzipper.h"

#include "protocol/zipper/CDirEntry.h"
#include "protocol/zipper/TraditionalCipher.h"

#include "engine/core/Log.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <iterator>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace zipper {

namespace {

constexpr std::size_t kChunkSize = 8192;
constexpr std::size_t kMaxNameSize = 0xffff; // the name length field is 16 bits
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kDataDescriptorFlag = 0x8;
// Later minizip releases name this UNZ_BADPASSWORD; the system's 1.1 has no code for it.
constexpr int kBadPasswordError = -106;

unzFile handle(void* zip)
{
    return static_cast<unzFile>(zip);
}

// Empty parts are kept, so "a//b/" gives "a", "", "b" and "", and the result has at least one part
// even for an empty path. Callers drop the empty parts where they do not matter.
std::vector<std::string> splitPath(const std::string& path, bool backslashToo)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c == '/' || (backslashToo && c == '\\')) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// A name that stays below the directory it is extracted into.
bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\') {
        return false;
    }
    if (name.size() >= 2 && name[1] == ':') {
        return false; // a drive letter
    }
    // Whole components are compared, so "a..b" passes while "a/../b" does not. Backslashes split
    // here as well, so "a\..\b" is refused even though openTarget treats a backslash as an
    // ordinary character.
    for (const std::string& part : splitPath(name, true)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

bool isSymlinkEntry(const unz_file_info64& info)
{
    constexpr uLong kMadeByUnix = 3;
    constexpr uLong kMadeByMac = 19;
    // The high byte of "version made by" names the system whose attribute format the entry uses;
    // the file mode is only meaningful for these two.
    const uLong madeBy = info.version >> 8;
    if (madeBy != kMadeByUnix && madeBy != kMadeByMac) {
        return false;
    }
    // Unix file modes sit in the upper 16 bits of the external attributes.
    return S_ISLNK(static_cast<mode_t>(info.external_fa >> 16));
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    // write may take only part of the data, so the loop continues with the rest; a call
    // interrupted by a signal is repeated rather than counted as a failure.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Owns one descriptor and closes it on destruction, so the early returns in openTarget and
// extractCurrent leak nothing. A negative value means that it owns none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor() { reset(-1); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Hands the descriptor to the caller, who must close it from then on.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

// Walks from destination down the components of relative, creating missing directories, and
// opens the last component as a truncated file (or as a directory when isDirectory). Links are
// never followed below destination, so nothing lands outside it. -1 with why set on failure.
int openTarget(const std::string& destination, const std::string& relative, bool isDirectory, std::string& why)
{
    // The result is not checked, since makedir can also fail for a directory that exists but is
    // not writable; the open below decides whether the destination is usable.
    if (!destination.empty()) {
        makedir(destination);
    }
    // Without O_NOFOLLOW, the destination itself may be a link; the ban on links starts with the
    // components below it.
    FileDescriptor dir(::open(destination.empty() ? "." : destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        why = std::strerror(errno);
        return -1;
    }
    std::vector<std::string> parts;
    // Empty and "." components add nothing, so "a//./b" walks just "a" and "b". A path made only
    // of these has no target and is rejected below.
    for (std::string& part : splitPath(relative, false)) {
        if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
    }
    if (parts.empty()) {
        why = "empty path";
        return -1;
    }
    // For a file the last component is left for the final openat; for a directory it is created
    // like the others.
    const std::size_t directories = isDirectory ? parts.size() : parts.size() - 1;
    for (std::size_t i = 0; i < directories; ++i) {
        // EEXIST says only that something has this name; the openat below finds out whether it is
        // a real directory.
        if (::mkdirat(dir.get(), parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
            why = std::strerror(errno);
            return -1;
        }
        // Each step is opened relative to the descriptor already held, not by a full path, so a
        // component that is replaced by a link during the walk cannot redirect the steps after it.
        const int next = ::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            why = errno == ELOOP || errno == ENOTDIR ? "a link or file stands in the path" : std::strerror(errno);
            return -1;
        }
        dir.reset(next);
    }
    if (isDirectory) {
        // Without release, the destructor of dir would close the descriptor being returned.
        return dir.release();
    }
    const int fd = ::openat(dir.get(), parts.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errno == ELOOP ? "a link stands at the target" : std::strerror(errno);
    }
    return fd;
}

} // namespace

Unzipper::Unzipper(const std::string& zipname, const std::string& password)
    : m_password(password)
    , m_zipname(zipname)
{
    m_zip = unzOpen64(zipname.c_str());
    // minizip also fails on an archive without entries, so only after a failed open is the file
    // checked for being one.
    if (m_zip == nullptr && MemoryArchive::isEmptyArchiveFile(zipname)) {
        m_isOpen = true; // open, without entries and without a handle
        return;
    }
    if (m_zip == nullptr) {
        fail("Error loading zip file!");
        return;
    }
    m_isOpen = true;
}

// The bytes are copied into the MemoryArchive, so the caller's buffer may go away. The constructor
// taking a pointer borrows them instead, and they must stay valid while this object reads.
Unzipper::Unzipper(const std::vector<unsigned char>& buffer, const std::string& password)
    : m_password(password)
    , m_memory(std::make_unique<MemoryArchive>(buffer))
{
    openMemory();
}

Unzipper::Unzipper(const unsigned char* data, std::size_t size, const std::string& password)
    : m_password(password)
    , m_memory(std::make_unique<MemoryArchive>(data, size))
{
    openMemory();
}

Unzipper::Unzipper(std::istream& buffer, const std::string& password)
    : m_password(password)
{
    buffer.clear();
    buffer.seekg(0, std::ios::beg);
    buffer.clear();
    // Stream buffer iterators copy every byte, including those that formatted input would skip as
    // white space.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(buffer)), std::istreambuf_iterator<char>());
    m_memory = std::make_unique<MemoryArchive>(std::move(bytes));
    openMemory();
}

Unzipper::~Unzipper()
{
    close();
}

void Unzipper::openMemory()
{
    m_zip = unzOpen2_64("memory", m_memory->fileFunctions());
    if (m_zip == nullptr && m_memory->isEmpty()) {
        m_isOpen = true; // open, without entries and without a handle
        return;
    }
    if (m_zip == nullptr) {
        // fail only records and logs, so the object remains usable but closed: m_isOpen stays
        // false and later calls report that the zip is not open.
        m_memory.reset();
        fail("Error loading zip in memory!");
        return;
    }
    m_isOpen = true;
}

void Unzipper::close()
{
    if (!m_isOpen) {
        return;
    }
    // The handle goes first, because unzClose still calls the close function of m_memory; freeing
    // the memory before it would leave those callbacks with a dangling pointer.
    if (m_zip != nullptr) {
        unzClose(handle(m_zip));
    }
    m_zip = nullptr;
    m_isOpen = false;
    m_memory.reset();
}

bool Unzipper::currentEntryInfo(std::string& name, void* infoOut)
{
    // infoOut must point to a unz_file_info64. It is filled in even when the name turns out to be
    // empty.
    auto& info = *static_cast<unz_file_info64*>(infoOut);
    // The name's length comes first, so that each entry costs a buffer of its own name's size.
    if (unzGetCurrentFileInfo64(handle(m_zip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    // The extra byte holds the terminating zero, which minizip writes only when the buffer is
    // longer than the name.
    std::vector<char> buffer(std::min<std::size_t>(info.size_filename, kMaxNameSize) + 1, '\0');
    if (unzGetCurrentFileInfo64(handle(m_zip), &info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
        return false;
    }
    name.assign(buffer.data(), buffer.size() - 1);
    // The name is cut at its first zero byte, so checks, lookups and system calls all see the same
    // text.
    name.resize(std::strlen(name.c_str()));
    return true;
}

namespace {

ZipEntry listing(const std::string& name, const unz_file_info64& info)
{
    const tm_unz& date = info.tmu_date;
    // minizip counts months from 0, so January arrives as 0 and is stored as 1; the other date
    // fields are taken as they are.
    return ZipEntry(name, info.compressed_size, info.uncompressed_size, static_cast<int>(date.tm_year),
                    static_cast<int>(date.tm_mon) + 1, static_cast<int>(date.tm_mday), static_cast<int>(date.tm_hour),
                    static_cast<int>(date.tm_min), static_cast<int>(date.tm_sec),
                    static_cast<std::uint32_t>(info.dosDate));
}

} // namespace

std::vector<ZipEntry> Unzipper::entries()
{
    std::vector<ZipEntry> result;
    if (m_zip == nullptr) {
        return result;
    }
    // The list ends at the first entry that cannot be read and holds those before it; visitEntries
    // is the variant that reports such damage.
    for (int status = unzGoToFirstFile(handle(m_zip)); status == UNZ_OK; status = unzGoToNextFile(handle(m_zip))) {
        std::string name;
        unz_file_info64 info {};
        if (!currentEntryInfo(name, &info) || name.empty()) {
            break;
        }
        result.push_back(listing(name, info));
    }
    return result;
}

bool Unzipper::visitEntries(const EntryVisitor& visit)
{
    if (!m_isOpen) {
        return fail("Cannot read: the zip is not open");
    }
    if (m_zip == nullptr) {
        return true; // an archive without entries
    }
    int status = unzGoToFirstFile(handle(m_zip));
    for (; status == UNZ_OK; status = unzGoToNextFile(handle(m_zip))) {
        std::string name;
        unz_file_info64 info {};
        if (!currentEntryInfo(name, &info)) {
            // The status is replaced so that the check after the loop reports an error; it is
            // still UNZ_OK at this point.
            status = UNZ_BADZIPFILE;
            break;
        }
        if (name.empty()) {
            break;
        }
        // The reader captures name and info by reference and reads whatever entry is current, so
        // it is valid only during this visit and must not be kept by the visitor.
        const EntryReader read = [this, &name, &info](const Sink& sink) { return readCurrent(name, &info, sink); };
        // A visitor that returns false ends the walk, and the result is false without a new
        // message, unlike the error path below.
        if (!visit(listing(name, info), static_cast<std::uint32_t>(info.crc), read)) {
            return false;
        }
    }
    if (status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE) {
        return fail("Error " + std::to_string(status) + " reading the entries of zip");
    }
    return true;
}

bool Unzipper::extract(const std::string& destination)
{
    return extract(destination, {});
}

// alternativeNames maps an entry's name in the archive to the path it gets below destination;
// entries not in the map keep their own name.
bool Unzipper::extract(const std::string& destination, const std::map<std::string, std::string>& alternativeNames)
{
    if (!m_isOpen) {
        return fail("Cannot extract: the zip is not open");
    }
    if (m_zip == nullptr) {
        return true; // an archive without entries
    }
    bool ok = true;
    int status = unzGoToFirstFile(handle(m_zip));
    for (; status == UNZ_OK; status = unzGoToNextFile(handle(m_zip))) {
        std::string name;
        unz_file_info64 info {};
        if (!currentEntryInfo(name, &info)) {
            status = UNZ_BADZIPFILE;
            break;
        }
        if (name.empty()) {
            break;
        }
        const auto alternative = alternativeNames.find(name);
        const std::string& target = alternative != alternativeNames.end() ? alternative->second : name;
        // A skipped entry leaves the result alone, a refused one makes it false but lets the rest
        // be extracted, and a failed one ends the extraction, with its message already set by
        // fail.
        switch (extractCurrent(destination, target)) {
        case Outcome::Written:
        case Outcome::Skipped:
            break;
        case Outcome::Refused:
            ok = false;
            break;
        case Outcome::Failed:
            return false;
        }
    }
    // A damaged directory must not pass for a complete extraction.
    if (status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE) {
        return fail("Error " + std::to_string(status) + " reading the entries of zip");
    }
    return ok;
}

bool Unzipper::extractEntry(const std::string& name, const std::string& destination)
{
    if (!locate(name)) {
        return false;
    }
    // Here, skipped and refused count as failure too, since the caller asked for this one entry.
    return extractCurrent(destination, name) == Outcome::Written;
}

bool Unzipper::extractEntryToStream(const std::string& name, std::ostream& stream)
{
    if (!locate(name)) {
        return false;
    }
    std::string entryName;
    unz_file_info64 info {};
    if (!currentEntryInfo(entryName, &info)) {
        return fail("Cannot read the entry '" + name + "' of zip");
    }
    // The stream is tested after each chunk, so a full disk or a closed target stops the unpacking
    // early.
    return readCurrent(name, &info, [&stream](const unsigned char* data, std::size_t size) {
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(stream);
    });
}

bool Unzipper::extractEntryToMemory(const std::string& name, std::vector<unsigned char>& vec)
{
    if (!locate(name)) {
        return false;
    }
    std::string entryName;
    unz_file_info64 info {};
    if (!currentEntryInfo(entryName, &info)) {
        return fail("Cannot read the entry '" + name + "' of zip");
    }
    // The declared size is compared before anything is unpacked, so an oversized entry costs no
    // memory.
    if (info.uncompressed_size > kMaxMemoryEntryBytes) {
        return fail("The entry '" + name + "' is too large to extract to memory");
    }
    // Chunks are appended: what vec already holds stays in front, and a read that fails midway
    // leaves the chunks delivered so far.
    return readCurrent(name, &info, [&vec](const unsigned char* data, std::size_t size) {
        vec.insert(vec.end(), data, data + size);
        return true;
    });
}

bool Unzipper::locate(const std::string& name)
{
    if (!m_isOpen) {
        return fail("Cannot extract '" + name + "': the zip is not open");
    }
    // The 1 asks for a case-sensitive match. On success the entry found becomes the current one,
    // which the callers rely on when they read its info and data.
    if (name.empty() || m_zip == nullptr || unzLocateFile(handle(m_zip), name.c_str(), 1) != UNZ_OK) {
        return fail("No entry '" + name + "' in zip");
    }
    return true;
}

Unzipper::Outcome Unzipper::extractCurrent(const std::string& destination, const std::string& targetName)
{
    std::string name;
    unz_file_info64 info {};
    if (!currentEntryInfo(name, &info)) {
        fail("Cannot read an entry of zip");
        return Outcome::Failed;
    }
    // The entry's own name is checked even when an alternative replaces it. Passing also
    // guarantees that targetName is not empty, which back() below needs.
    if (!isSafeEntryName(name) || !isSafeEntryName(targetName)) {
        engine::log("zipper: refusing the entry '%s' of %s: its name leaves the target directory", name.c_str(),
                    m_zipname.empty() ? "memory zip" : m_zipname.c_str());
        return Outcome::Refused;
    }
    if (isSymlinkEntry(info)) {
        engine::log("zipper: refusing the entry '%s' of %s: it is a symbolic link", name.c_str(),
                    m_zipname.empty() ? "memory zip" : m_zipname.c_str());
        return Outcome::Refused;
    }
    // A trailing slash marks a directory in zip names; an alternative name therefore decides by
    // its own ending whether a file or a directory is made.
    const bool isDirectory = targetName.back() == '/';
    std::string why;
    FileDescriptor fd(openTarget(destination, targetName, isDirectory, why));
    if (fd.get() < 0) {
        engine::log("zipper: skipping the entry '%s': '%s' in '%s' cannot be created (%s)", name.c_str(),
                    targetName.c_str(), destination.c_str(), why.c_str());
        return Outcome::Skipped;
    }
    if (isDirectory) {
        return Outcome::Written;
    }
    // The sink borrows the descriptor; fd keeps it open until readCurrent has returned and closes
    // it on leaving.
    const int out = fd.get();
    const bool ok = readCurrent(name, &info, [out](const unsigned char* data, std::size_t size) {
        return writeAll(out, data, size);
    });
    return ok ? Outcome::Written : Outcome::Failed;
}

bool Unzipper::readCurrent(const std::string& name, const void* info, const Sink& sink)
{
    // Bit 0 of the entry's flags marks encryption. A password given for an entry without it is
    // ignored, so archives may mix both kinds.
    if ((static_cast<const unz_file_info64*>(info)->flag & kEncryptedFlag) != 0) {
        return readCurrentEncrypted(name, info, sink);
    }
    return readCurrentPlain(name, sink);
}

bool Unzipper::readCurrentPlain(const std::string& name, const Sink& sink)
{
    const int opened = unzOpenCurrentFile(handle(m_zip));
    if (opened != UNZ_OK) {
        return fail("Error " + std::to_string(opened) + " opening internal file '" + name + "' in zip");
    }
    std::vector<unsigned char> buffer(kChunkSize);
    int error = UNZ_OK;
    bool written = true;
    for (;;) {
        // A negative count is a minizip error code, zero the end of the entry; other values are
        // the bytes unpacked into the buffer.
        const int count = unzReadCurrentFile(handle(m_zip), buffer.data(), static_cast<unsigned>(buffer.size()));
        if (count < 0) {
            error = count;
            break;
        }
        if (count == 0) {
            break;
        }
        if (!sink(buffer.data(), static_cast<std::size_t>(count))) {
            written = false;
            break;
        }
    }
    // Closing compares the CRC once the whole entry has been read, so its result counts as a read
    // error. After an earlier error or a stopped sink it is disregarded, and the first cause is
    // reported.
    const int closed = unzCloseCurrentFile(handle(m_zip));
    if (error == UNZ_OK && written) {
        error = closed;
    }
    if (error != UNZ_OK) {
        return fail("Error " + std::to_string(error) + " openinginternal file '" + name + "' in zip");
    }
    if (!written) {
        return fail("Error writing '" + name + "' out of zip");
    }
    return true;
}

bool Unzipper::readCurrentEncrypted(const std::string& name, const void* infoIn, const Sink& sink)
{
    const auto& info = *static_cast<const unz_file_info64*>(infoIn);
    auto openError = [&](int code) {
        return fail("Error " + std::to_string(code) + " opening internal file '" + name + "' in zip");
    };
    int method = 0;
    int level = 0;
    // The final 1 asks for raw data: minizip then hands out the stored bytes without inflating
    // them or checking their CRC, and both are done below. method receives the entry's compression
    // method.
    const int opened = unzOpenCurrentFile2(handle(m_zip), &method, &level, 1);
    if (opened != UNZ_OK) {
        return openError(opened);
    }
    // Reads raw (still encrypted and compressed) bytes; false at the end of the entry's data.
    std::vector<unsigned char> raw(kChunkSize);
    int readError = UNZ_OK;
    // Repeats short reads until size bytes have arrived, so a smaller total means the end of the
    // data or an error, and readError tells which. The header depends on getting its 12 bytes
    // complete.
    auto readRaw = [&](unsigned char* data, std::size_t size) -> std::size_t {
        std::size_t total = 0;
        while (total < size) {
            const int count = unzReadCurrentFile(handle(m_zip), data + total, static_cast<unsigned>(size - total));
            if (count < 0) {
                readError = count;
                break;
            }
            if (count == 0) {
                break;
            }
            total += static_cast<std::size_t>(count);
        }
        return total;
    };

    if (method != 0 && method != Z_DEFLATED) {
        unzCloseCurrentFile(handle(m_zip));
        return openError(UNZ_BADZIPFILE);
    }
    // One cipher serves the header and the data, because decrypting the header brings the keys to
    // the state in which the data begins.
    TraditionalCipher cipher(m_password);
    unsigned char header[TraditionalCipher::kHeaderSize];
    if (readRaw(header, sizeof header) != sizeof header) {
        unzCloseCurrentFile(handle(m_zip));
        return openError(readError != UNZ_OK ? readError : UNZ_BADZIPFILE);
    }
    cipher.decrypt(header, sizeof header);
    // With a trailing data descriptor the writer may not have known the CRC yet: it checks with
    // the high byte of the entry's time instead.
    const auto expected = static_cast<unsigned char>((info.flag & kDataDescriptorFlag) != 0 ? (info.dosDate >> 8) & 0xff
                                                                                            : (info.crc >> 24) & 0xff);
    // For a CRC of 0xA1B2C3D4 the last header byte must be 0xA1; with a data descriptor and a time
    // field of 0x5A8F6C21 it must be 0x6C. One byte lets about 1 in 256 wrong passwords through,
    // and the size and CRC checks at the end are there to catch those.
    if (m_password.empty() || header[TraditionalCipher::kHeaderSize - 1] != expected) {
        unzCloseCurrentFile(handle(m_zip));
        return openError(kBadPasswordError);
    }

    z_stream inflater {};
    const bool deflated = method == Z_DEFLATED;
    // Negative window bits select bare deflate data, since zip entries carry no zlib header or
    // checksum.
    if (deflated && inflateInit2(&inflater, -MAX_WBITS) != Z_OK) {
        unzCloseCurrentFile(handle(m_zip));
        return openError(UNZ_INTERNALERROR);
    }
    std::vector<unsigned char> output(kChunkSize);
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::uint64_t produced = 0;
    int error = UNZ_OK;
    bool written = true;
    // Output beyond the declared size is an error, which bounds what a hostile entry can unpack.
    auto deliver = [&](const unsigned char* data, std::size_t size) {
        // The count rises before the comparison, so the chunk that crosses the limit is rejected
        // as a whole and never reaches the sink. With 10000 bytes declared, a second chunk of 8192
        // makes 16384 and fails.
        produced += size;
        if (produced > info.uncompressed_size) {
            error = UNZ_BADZIPFILE;
            return false;
        }
        crc = ::crc32(crc, data, static_cast<uInt>(size));
        if (!sink(data, size)) {
            written = false;
            return false;
        }
        return true;
    };
    // Stored data has no end mark of its own, so it counts as ended from the start and only the
    // size and CRC decide; deflated data must reach Z_STREAM_END.
    bool streamEnded = !deflated;
    for (;;) {
        const std::size_t count = readRaw(raw.data(), raw.size());
        if (readError != UNZ_OK) {
            error = readError;
            break;
        }
        if (count == 0) {
            break;
        }
        // Each chunk is decrypted once, in the order read, before it is inflated; the compressed
        // bytes are what was encrypted.
        cipher.decrypt(raw.data(), count);
        if (!deflated) {
            if (!deliver(raw.data(), count)) {
                break;
            }
            continue;
        }
        inflater.next_in = raw.data();
        inflater.avail_in = static_cast<uInt>(count);
        bool stop = false;
        // The usual zlib loop: a full output buffer means more may be pending.
        do {
            inflater.next_out = output.data();
            inflater.avail_out = static_cast<uInt>(output.size());
            const int state = inflate(&inflater, Z_NO_FLUSH);
            // Z_BUF_ERROR means only that no progress was possible, as when the previous round
            // filled the output exactly and used up the input. The next raw chunk continues from
            // there.
            if (state != Z_OK && state != Z_STREAM_END && state != Z_BUF_ERROR) {
                error = state == Z_MEM_ERROR ? UNZ_INTERNALERROR : UNZ_BADZIPFILE;
                stop = true;
                break;
            }
            const std::size_t size = output.size() - inflater.avail_out;
            if (size > 0 && !deliver(output.data(), size)) {
                stop = true;
                break;
            }
            if (state == Z_STREAM_END) {
                streamEnded = true;
                // Raw bytes left after the end of the deflate stream are not looked at.
                stop = true;
                break;
            }
        } while (inflater.avail_out == 0);
        if (stop) {
            break;
        }
    }
    if (deflated) {
        inflateEnd(&inflater);
    }
    unzCloseCurrentFile(handle(m_zip));
    // All three must hold: a finished stream, the declared size and the CRC of the plain data. The
    // sink has received its chunks by now, so a caller must go by the return value and not by the
    // data having arrived.
    if (error == UNZ_OK && written && (!streamEnded || produced != info.uncompressed_size || crc != info.crc)) {
        error = UNZ_CRCERROR;
    }
    if (error != UNZ_OK) {
        return fail("Error " + std::to_string(error) + " openinginternal file '" + name + "' in zip");
    }
    if (!written) {
        return fail("Error writing '" + name + "' out of zip");
    }
    return true;
}

// Returns false so that callers can report and leave in one statement. m_error holds the latest
// message only, and archives without a file name are logged as "memory zip".
bool Unzipper::fail(const std::string& message)
{
    m_error = message;
    engine::log("zipper: %s (%s)", message.c_str(), m_zipname.empty() ? "memory zip" : m_zipname.c_str());
    return false;
}

} // namespace zipper
