#pragma once

#include <cstddef>
#include <string>

namespace engine {

// A file replaced whole or not at all. The bytes go to a fresh temporary file, beside the
// target or in a folder the caller names on the same file system; commit() flushes it to disk,
// renames it over the target and flushes the target's folder, so that after a crash or a power
// cut the target is either the old file (or none) or the whole new one. A failed step, or a
// writer dropped before commit, leaves no temporary behind. One thread at a time; not copyable.
class AtomicFile {
public:
    struct Options {
        // Permissions of the new file.
        unsigned permissions = 0644;
        // Where the temporary is made; "" for the target's folder.
        std::string temporaryFolder;
    };
    // The step that failed, for the caller's message.
    enum class Step { None, Create, Write, Replace };

    explicit AtomicFile(std::string target);
    AtomicFile(std::string target, Options options);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary could not be made.
    bool isOpen() const { return m_fd >= 0; }
    // Appends the bytes; false (and every later call false) when they cannot be written.
    [[nodiscard]] bool write(const void* data, std::size_t size);
    // Flushes the temporary to disk and closes it; false when this or an earlier step failed.
    [[nodiscard]] bool finish();
    // Finishes, renames the temporary over the target and flushes the target's folder. The
    // target's folder must exist. False when this or an earlier step failed.
    [[nodiscard]] bool commit();
    // commit() without flushing the folder, for a caller that renames under a lock of its own
    // and flushes the folder (syncFolder) once the lock is let go.
    [[nodiscard]] bool replaceTarget();

    Step failedStep() const { return m_failedStep; }
    // errno of the failed step; 0 while none failed.
    int error() const { return m_error; }

    // Makes a finished rename in the folder survive a power cut; a failure only costs that.
    static void syncFolder(const std::string& folder);

private:
    void fail(Step step, int error);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_finished = false;
    Step m_failedStep = Step::None;
    int m_error = 0;
};

} // namespace engine
