/*
 * Replaces a file as a whole: bytes go to a hidden temporary file, which is synced, closed and
 * then renamed over the target, so a reader finds the old content or the new, not a mixture. Call
 * write as often as needed, then commit once. The first failure is kept with its errno, and write
 * and commit return false from then on.
 */
#include "engine/io/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

AtomicFile::AtomicFile(std::string target) : AtomicFile(std::move(target), Options{}) {}

AtomicFile::AtomicFile(std::string target, Options options) : m_target(std::move(target))
{
    const fs::path path(m_target);
    const fs::path folder = options.temporaryFolder.empty() ? path.parent_path() : fs::path(options.temporaryFolder);
    // For save/a.txt without a temporary folder this gives save/.a.txt.tmp-XXXXXX, whose X's
    // mkostemp replaces in place. Lying beside the target keeps the later rename within one
    // folder.
    m_temporary = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        fail(Step::Create, errno);
        return;
    }
    // mkostemp makes owner-only files; the caller says who else may read this one.
    ::fchmod(m_fd, static_cast<mode_t>(options.permissions));
}

AtomicFile::~AtomicFile()
{
    // Never committed: the temporary goes.
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_fd >= 0 || m_finished)
        ::unlink(m_temporary.c_str());
}

void AtomicFile::fail(Step step, int error)
{
    if (m_failedStep != Step::None)
        return;
    m_failedStep = step;
    m_error = error;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temporary.c_str());
    }
}

bool AtomicFile::write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // The kernel may take fewer bytes than asked, so the loop carries on from the first byte
        // not yet written.
        const ssize_t written = ::write(m_fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(Step::Write, errno);
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::finish()
{
    if (m_finished)
        return true;
    if (m_fd < 0)
        return false;
    if (::fsync(m_fd) != 0) {
        fail(Step::Write, errno);
        return false;
    }
    // Giving up m_fd before close keeps the destructor from closing the descriptor twice. As fail
    // then sees -1 and skips its unlink, the error path below does its own.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        fail(Step::Write, error);
        return false;
    }
    m_finished = true;
    return true;
}

bool AtomicFile::replaceTarget()
{
    if (!finish())
        return false;
    m_finished = false; // the temporary is gone either way
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        fail(Step::Replace, error);
        return false;
    }
    return true;
}

bool AtomicFile::commit()
{
    if (!replaceTarget())
        return false;
    syncFolder(fs::path(m_target).parent_path().string());
    return true;
}

void AtomicFile::syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace engine
