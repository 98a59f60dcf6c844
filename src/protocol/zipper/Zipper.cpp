#include "protocol/zipper/Zipper.h"

#include "protocol/zipper/CDirEntry.h"
#include "protocol/zipper/TraditionalCipher.h"

#include "engine/core/Log.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <istream>
#include <iterator>
#include <sys/stat.h>

namespace zipper {

namespace {

constexpr std::size_t kChunkSize = 8192;
// Written as "made by Unix" with rw-r--r-- so that unzip gives extracted files ordinary modes.
constexpr uLong kVersionMadeBy = (3u << 8) | 20u;
constexpr uLong kRegularFileAttributes = 0100644u << 16;
constexpr uLong kEncryptedFlag = 0x1;

zipFile handle(void* zip)
{
    return static_cast<zipFile>(zip);
}

int compressionLevel(int flags)
{
    if ((flags & Zipper::Better) != 0) {
        return 9;
    }
    if ((flags & Zipper::Faster) != 0) {
        return 1;
    }
    return 0;
}

zip_fileinfo fileInfo(std::time_t modified)
{
    zip_fileinfo info {};
    std::tm local {};
    if (::localtime_r(&modified, &local) == nullptr || local.tm_year < 80) {
        // The zip date cannot go before 1980.
        local = std::tm {};
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    info.external_fa = kRegularFileAttributes;
    return info;
}

std::vector<unsigned char> readWholeStream(std::iostream& stream)
{
    stream.clear();
    stream.seekg(0, std::ios::beg);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(stream)),
                                     std::istreambuf_iterator<char>());
    stream.clear();
    return bytes;
}

} // namespace

Zipper::Zipper(const std::string& zipname)
    : Zipper(zipname, "")
{
}

Zipper::Zipper(const std::string& zipname, const std::string& password)
    : m_password(password)
    , m_zipname(zipname)
    , m_target(Target::File)
{
    openArchive("Error creating zip in file!", "Error creating zip in memory!");
}

Zipper::Zipper(std::vector<unsigned char>& buffer, const std::string& password)
    : m_password(password)
    , m_target(Target::Vector)
    , m_vector(&buffer)
{
    openArchive("Error creating zip in file!", "Error creating zip in memory!");
}

Zipper::Zipper(std::iostream& buffer, const std::string& password)
    : m_password(password)
    , m_target(Target::Stream)
    , m_stream(&buffer)
{
    openArchive("Error creating zip in file!", "Error creating zip in memory!");
}

Zipper::~Zipper()
{
    close();
}

bool Zipper::open()
{
    return openArchive("Error opening zip file!", "Error opening zip memory!");
}

bool Zipper::openArchive(const char* fileError, const char* memoryError)
{
    if (m_isOpen) {
        return true;
    }
    if (m_target == Target::File) {
        struct stat st {};
        // An empty file (a fresh temporary, say) holds no archive to add to.
        const bool append = ::stat(m_zipname.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
                            && !MemoryArchive::isEmptyArchiveFile(m_zipname);
        m_zip = zipOpen64(m_zipname.c_str(), append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
        if (m_zip == nullptr) {
            return fail(fileError);
        }
    } else {
        std::vector<unsigned char> start = m_target == Target::Vector ? *m_vector : readWholeStream(*m_stream);
        const bool append = !start.empty() && !MemoryArchive::isEmptyArchive(start);
        m_memory = std::make_unique<MemoryArchive>(std::move(start));
        m_zip = zipOpen2_64("memory", append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE, nullptr,
                            m_memory->fileFunctions());
        if (m_zip == nullptr) {
            m_memory.reset();
            return fail(memoryError);
        }
    }
    m_isOpen = true;
    return true;
}

bool Zipper::close()
{
    if (!m_isOpen) {
        return true;
    }
    const int result = zipClose(handle(m_zip), nullptr);
    m_zip = nullptr;
    m_isOpen = false;
    bool closed = result == ZIP_OK;
    if (!closed) {
        fail("Error " + std::to_string(result) + " closing zip");
    }
    if (m_target == Target::Vector) {
        *m_vector = m_memory->bytes();
    } else if (m_target == Target::Stream) {
        const std::vector<unsigned char>& bytes = m_memory->bytes();
        m_stream->clear();
        m_stream->seekp(0, std::ios::beg);
        m_stream->clear(); // a stream that cannot seek is simply written on
        m_stream->write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_stream->flush();
        if (!*m_stream) {
            closed = fail("Error writing zip to its stream");
        }
    }
    m_memory.reset();
    return closed;
}

bool Zipper::add(std::istream& source, const std::string& nameInZip, int flags)
{
    return addEntry(source, nameInZip, flags, std::time(nullptr));
}

bool Zipper::add(const std::string& fileOrFolderPath, int flags)
{
    if (!m_isOpen) {
        return fail("Cannot add '" + fileOrFolderPath + "': the zip is not open");
    }
    if (isDirectory(fileOrFolderPath)) {
        const bool ownNames = !fileOrFolderPath.empty() && fileOrFolderPath.back() == '/';
        bool ok = true;
        for (const std::string& file : filesFromDirectory(fileOrFolderPath)) {
            // filesFromDirectory forms directory + "/" + name, so the part after the directory and
            // its separator is the file's path below the directory.
            const std::string name = ownNames ? file.substr(file.rfind('/') + 1)
                                              : file.substr(fileOrFolderPath.size() + 1);
            if (!addFile(file, name, flags)) {
                ok = false;
                if (!m_isOpen) {
                    break;
                }
            }
        }
        return ok;
    }
    if (!CDirEntry::isFile(fileOrFolderPath)) {
        return fail("Cannot add '" + fileOrFolderPath + "': no such file or directory");
    }
    return addFile(fileOrFolderPath, fileNameFromPath(fileOrFolderPath), flags);
}

bool Zipper::addFile(const std::string& path, const std::string& nameInZip, int flags)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        return fail("Cannot add '" + path + "': the file cannot be read");
    }
    struct stat st {};
    const std::time_t modified = ::stat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    return addEntry(input, nameInZip, flags, modified);
}

bool Zipper::add(const Producer& produce, const std::string& nameInZip, std::uint64_t size, std::uint32_t crc,
                 int flags)
{
    constexpr std::uint64_t kZip64Threshold = 0xffffffffULL;
    return addProduced(produce, nameInZip, flags, size >= kZip64Threshold, std::time(nullptr), Expected {true, size, crc});
}

bool Zipper::addEntry(std::istream& source, const std::string& nameInZip, int flags, std::time_t modified)
{
    const bool zip64 = isLargeFile(source);
    Expected expected;
    if (!m_password.empty() && m_isOpen && !nameInZip.empty()) {
        // The encryption header carries the CRC, so the data is read twice: once for the CRC, once
        // to compress and encrypt it.
        std::vector<char> buffer(kChunkSize);
        unsigned long crc = 0;
        getFileCrc(source, buffer, crc);
        if (source.tellg() != std::streampos(0)) {
            engine::log("zipper: '%s' comes from a stream that cannot be read twice", nameInZip.c_str());
            return fail("Error adding '" + nameInZip + "' to zip");
        }
        expected.crc = static_cast<std::uint32_t>(crc);
    }
    const Producer fromStream = [&source](const Writer& write) {
        std::vector<char> buffer(kChunkSize);
        while (source) {
            source.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const std::streamsize count = source.gcount();
            if (count > 0 && !write(reinterpret_cast<const unsigned char*>(buffer.data()), static_cast<std::size_t>(count))) {
                return false;
            }
        }
        return !source.bad();
    };
    return addProduced(fromStream, nameInZip, flags, zip64, modified, expected);
}

bool Zipper::addProduced(const Producer& produce, const std::string& nameInZip, int flags, bool zip64,
                         std::time_t modified, const Expected& expected)
{
    if (!m_isOpen) {
        return fail("Cannot add '" + nameInZip + "': the zip is not open");
    }
    if (nameInZip.empty()) {
        engine::log("zipper: an entry without a name is not added to %s", m_zipname.empty() ? "memory zip" : m_zipname.c_str());
        return false;
    }
    if (m_password.empty()) {
        return addPlainEntry(produce, nameInZip, flags, zip64, modified, expected);
    }
    return addEncryptedEntry(produce, nameInZip, flags, zip64, modified, expected);
}

bool Zipper::addPlainEntry(const Producer& produce, const std::string& nameInZip, int flags, bool zip64,
                           std::time_t modified, const Expected& expected)
{
    const zip_fileinfo info = fileInfo(modified);
    const int level = compressionLevel(flags);
    const int opened = zipOpenNewFileInZip4_64(handle(m_zip), nameInZip.c_str(), &info, nullptr, 0, nullptr, 0,
                                               nullptr, level > 0 ? Z_DEFLATED : 0, level, 0, -MAX_WBITS,
                                               DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                               0, zip64 ? 1 : 0);
    if (opened != ZIP_OK) {
        return fail("Error adding '" + nameInZip + "' to zip");
    }
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::uint64_t total = 0;
    bool ok = produce([&](const unsigned char* data, std::size_t size) {
        crc = ::crc32(crc, data, static_cast<uInt>(size));
        total += size;
        return zipWriteInFileInZip(handle(m_zip), data, static_cast<unsigned>(size)) == ZIP_OK;
    });
    if (ok && expected.known && (total != expected.size || crc != expected.crc)) {
        engine::log("zipper: '%s' did not come to the bytes announced", nameInZip.c_str());
        ok = false;
    }
    const bool closed = zipCloseFileInZip(handle(m_zip)) == ZIP_OK;
    if (!ok || !closed) {
        return fail("Error writing '" + nameInZip + "' to zip");
    }
    return true;
}

bool Zipper::addEncryptedEntry(const Producer& produce, const std::string& nameInZip, int flags, bool zip64,
                               std::time_t modified, const Expected& expected)
{
    // The entry is compressed and encrypted here; minizip then stores the bytes as given (raw).
    const zip_fileinfo info = fileInfo(modified);
    const int level = compressionLevel(flags);
    const bool deflated = level > 0;
    const int opened = zipOpenNewFileInZip4_64(handle(m_zip), nameInZip.c_str(), &info, nullptr, 0, nullptr, 0,
                                               nullptr, deflated ? Z_DEFLATED : 0, level, 1, -MAX_WBITS,
                                               DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                               kEncryptedFlag, zip64 ? 1 : 0);
    if (opened != ZIP_OK) {
        return fail("Error adding '" + nameInZip + "' to zip");
    }

    TraditionalCipher cipher(m_password);
    bool ok = true;
    std::vector<unsigned char> output(kChunkSize);
    auto writeEncrypted = [&](unsigned char* data, std::size_t size) {
        if (size == 0) {
            return;
        }
        cipher.encrypt(data, size);
        if (zipWriteInFileInZip(handle(m_zip), data, static_cast<unsigned>(size)) != ZIP_OK) {
            ok = false;
        }
    };

    unsigned char header[TraditionalCipher::kHeaderSize];
    cipher.makeHeader(header, expected.crc);
    if (zipWriteInFileInZip(handle(m_zip), header, sizeof header) != ZIP_OK) {
        ok = false;
    }

    z_stream deflater {};
    if (deflated && deflateInit2(&deflater, level, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
        ok = false;
    }
    // Runs the deflater over what it was given; with finish, to the end of its stream.
    auto drain = [&](bool finish) {
        int state = Z_OK;
        do {
            deflater.next_out = output.data();
            deflater.avail_out = static_cast<uInt>(output.size());
            state = deflate(&deflater, finish ? Z_FINISH : Z_NO_FLUSH);
            if (state == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            writeEncrypted(output.data(), output.size() - deflater.avail_out);
        } while (ok && (finish ? state != Z_STREAM_END : deflater.avail_out == 0));
    };
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::uint64_t total = 0;
    const bool produced = ok && produce([&](const unsigned char* data, std::size_t size) {
        crc = ::crc32(crc, data, static_cast<uInt>(size));
        total += size;
        if (!deflated) {
            // Encrypted in a copy: the producer's bytes stay as they were.
            for (std::size_t offset = 0; ok && offset < size; offset += output.size()) {
                const std::size_t piece = std::min(output.size(), size - offset);
                std::copy(data + offset, data + offset + piece, output.begin());
                writeEncrypted(output.data(), piece);
            }
            return ok;
        }
        deflater.next_in = const_cast<unsigned char*>(data);
        deflater.avail_in = static_cast<uInt>(size);
        drain(false);
        return ok;
    });
    if (!produced) {
        ok = false;
    }
    if (ok && deflated) {
        deflater.next_in = nullptr;
        deflater.avail_in = 0;
        drain(true);
    }
    if (deflated) {
        deflateEnd(&deflater);
    }
    if (ok && (crc != expected.crc || (expected.known && total != expected.size))) {
        engine::log("zipper: '%s' changed while it was being added", nameInZip.c_str());
        ok = false;
    }
    const bool closed = zipCloseFileInZipRaw64(handle(m_zip), total, crc) == ZIP_OK;
    if (!ok || !closed) {
        return fail("Error writing '" + nameInZip + "' to zip");
    }
    return true;
}

bool Zipper::fail(const std::string& message)
{
    m_error = message;
    engine::log("zipper: %s (%s)", message.c_str(), m_zipname.empty() ? "memory zip" : m_zipname.c_str());
    return false;
}

} // namespace zipper
