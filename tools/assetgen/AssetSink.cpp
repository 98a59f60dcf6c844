/*
 * Takes finished results from painter threads: files go to disk at once, while atlas frames and
 * contact entries wait in memory until they are taken at the end. One mutex guards the
 * collections, the set of used names and the failure flag, and it is released before any disk
 * work. Each file write first claims its relative name, and failures are recorded in the flag
 * instead of being thrown, so the other jobs carry on.
 */
#include "AssetSink.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

AssetSink::AssetSink(std::string resourceDir, std::string soundDir)
    : m_resourceDir(std::move(resourceDir))
    , m_soundDir(std::move(soundDir))
{
}

void AssetSink::addFrame(const std::string& atlas, const std::string& frameName, Bitmap image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames[atlas].push_back(AtlasFrame{frameName, std::move(image)});
}

void AssetSink::ensureParent(const std::string& path)
{
    std::error_code ec;
    // The error is dropped here because a missing directory shows up as a failed write right
    // afterwards.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
}

// Lookup and insertion happen under one lock, so of two threads with the same name just one wins.
// Resources and sounds share the set. The flag is set directly because fail() would lock the same
// non-recursive mutex again.
bool AssetSink::claim(const std::string& relativePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_written.insert(relativePath).second)
        return true;
    std::fprintf(stderr, "assetgen: %s is drawn twice\n", relativePath.c_str());
    m_failed = true;
    return false;
}

void AssetSink::writeImage(const std::string& relativePath, const Bitmap& image)
{
    if (!claim(relativePath))
        return;
    const std::string path = m_resourceDir + "/" + relativePath;
    ensureParent(path);
    if (!image.writePng(path))
        fail("cannot write " + path);
}

void AssetSink::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    ensureParent(path);
    // Through a temporary file, so an interrupted run never leaves half a file under the real name.
    const std::string temp = path + ".part";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            fail("cannot write " + path);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
        fail("cannot write " + path + ": " + ec.message());
}

void AssetSink::writeResource(const std::string& relativePath, const std::vector<std::uint8_t>& bytes)
{
    if (claim(relativePath))
        writeBytes(m_resourceDir + "/" + relativePath, bytes);
}

void AssetSink::writeSound(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    if (claim(name))
        writeBytes(m_soundDir + "/" + name, bytes);
}

void AssetSink::addContact(ContactEntry entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_contacts.push_back(std::move(entry));
}

void AssetSink::fail(const std::string& message)
{
    // Takes the mutex itself, so it must not be called while holding it.
    std::fprintf(stderr, "assetgen: %s\n", message.c_str());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failed = true;
}

bool AssetSink::hasFailed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

std::map<std::string, std::vector<AtlasFrame>> AssetSink::takeFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Empties the collection, so take it once the painters are done and ask frameCount() before.
    return std::move(m_frames);
}

std::vector<ContactEntry> AssetSink::takeContacts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_contacts);
}

std::vector<std::string> AssetSink::writtenFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<std::string>(m_written.begin(), m_written.end());
}

std::size_t AssetSink::frameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t n = 0;
    for (const auto& [atlas, frames] : m_frames)
        n += frames.size();
    return n;
}

} // namespace assetgen
