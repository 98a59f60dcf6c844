/*
 * Turns an uploaded zip into a new one written under a password, refusing it as early as possible.
 * seal checks names, entry count and declared sizes from the directory alone, then asks the caller
 * for admission, and only then lets repack inflate and rewrite the entries. Data streams from
 * reader to writer through nested callbacks, and a failure on either side ends the walk. The
 * caller's buffer receives the result only on success.
 */
#include "UploadSealer.h"

#include "protocol/SaveEntryName.h"
#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <unordered_set>

namespace server {

UploadSealer::UploadSealer(std::uint64_t maxUnpackedBytes, std::size_t maxEntries)
    : m_maxUnpackedBytes(maxUnpackedBytes)
    , m_maxEntries(maxEntries)
{
}

UploadSealer::Result UploadSealer::seal(const std::string& upload, const std::string& password,
                                        std::vector<unsigned char>& sealed, const Admission& admit) const
{
    // Cleared first, so a refused upload leaves this empty rather than holding an earlier archive.
    sealed.clear();
    if (upload.empty())
        return Result::NotAnArchive;
    zipper::Unzipper reader(reinterpret_cast<const unsigned char*>(upload.data()), upload.size());
    if (!reader.isOpen())
        return Result::NotAnArchive;
    const std::vector<zipper::ZipEntry> entries = reader.entries();
    if (entries.empty())
        return Result::NotAnArchive;
    if (entries.size() > m_maxEntries)
        return Result::TooLarge;

    // Everything is checked from the directory before anything is inflated. The repack below
    // walks the same entries in the same order, so the declared sizes summed here bound it.
    std::unordered_set<std::string> names;
    names.reserve(entries.size());
    std::uint64_t unpacked = 0;
    for (const zipper::ZipEntry& entry : entries) {
        if (!SaveEntryName::isAllowed(entry.name))
            return Result::UnsafeName;
        // insert reports false in second when the name is already in the set.
        if (!names.insert(entry.name).second)
            return Result::DuplicateName;
        unpacked += entry.uncompressedSize;
        // Checked after each entry, and the limit itself is allowed: with a limit of 100, sizes 60
        // and 40 pass, and a further entry of 1 is refused.
        if (unpacked > m_maxUnpackedBytes)
            return Result::TooLarge;
    }

    // Asked last, so an upload that fails the checks above never takes up a sealing place. An
    // empty admit means no limit.
    if (admit && !admit(unpacked))
        return Result::Busy;

    std::vector<unsigned char> out;
    const Result result = repack(reader, password, out);
    if (result == Result::Sealed)
        sealed = std::move(out);
    return result;
}

UploadSealer::Result UploadSealer::repack(zipper::Unzipper& reader, const std::string& password,
                                          std::vector<unsigned char>& out)
{
    // The writer puts the archive into out when it closes, so out is only looked at afterwards.
    Result result = Result::Sealed;
    {
        zipper::Zipper writer(out, password);
        if (!writer.isOpen())
            return Result::Failed;
        const bool walked = reader.visitEntries([&](const zipper::ZipEntry& entry, std::uint32_t crc,
                                                    const zipper::Unzipper::EntryReader& read) {
            // add returns false both for bad input and for failed output; this flag records which
            // side stopped, so that the upload is not blamed for a server failure.
            bool writeFailed = false;
            // The reader stops at the declared size and checks the CRC, and the writer checks
            // that both came out as announced.
            const zipper::Zipper::Producer produce = [&](const zipper::Zipper::Writer& write) {
                return read([&](const unsigned char* data, std::size_t size) {
                    writeFailed = !write(data, size);
                    return !writeFailed;
                });
            };
            if (!writer.add(produce, entry.name, entry.uncompressedSize, crc, zipper::Zipper::Better)) {
                result = writeFailed || !writer.isOpen() ? Result::Failed : Result::NotAnArchive;
                return false;
            }
            return true;
        });
        // The walk can also stop without add having failed, in which case no reason is set yet.
        // Testing result keeps a Failed from the callback from being overwritten.
        if (!walked && result == Result::Sealed)
            result = Result::NotAnArchive;
        // close runs even after an error, but its own failure counts only if nothing went wrong
        // before.
        if (!writer.close() && result == Result::Sealed)
            result = Result::Failed;
    }
    if (result == Result::Sealed && out.empty())
        result = Result::Failed;
    return result;
}

const char* UploadSealer::describe(Result result)
{
    switch (result) {
    case Result::Sealed: return "sealed";
    case Result::NotAnArchive: return "not a usable zip archive";
    case Result::UnsafeName: return "an entry is no part of a save the game restores";
    case Result::DuplicateName: return "two entries have the same name";
    case Result::TooLarge: return "too many entries or too many unpacked bytes";
    case Result::Busy: return "too many large uploads are being sealed";
    case Result::Failed: return "the archive could not be written";
    }
    return "unknown";
}

} // namespace server
