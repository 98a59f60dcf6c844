#pragma once

#include "Bitmap.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace assetgen {

// One picture destined for an atlas, under the frame name the game asks for.
struct AtlasFrame {
    std::string name;
    Bitmap image;
};

// One picture on the contact sheet.
struct ContactEntry {
    std::string section; // "cats", "friends", "items", "banners"
    int order = 0;       // position within its section
    std::string label;
    std::string sublabel;
    Bitmap image;
    Bitmap extra;        // a second, smaller picture (a cat's icon)
    int rare = 0;        // stars under the label, 0 for none
};

// Where the painters put their results. Files are written at once under the resource or sound
// directory; atlas frames and contact entries are collected for the end of the run.
// Thread-safe: every painter job calls it from its own thread.
class AssetSink {
public:
    AssetSink(std::string resourceDir, std::string soundDir);

    // "pack1", "cats/cat1", ...: the atlas's plist name without ".plist".
    void addFrame(const std::string& atlas, const std::string& frameName, Bitmap image);
    // A PNG under the resource directory ("main/field1.png"). Each file may be written once per run.
    void writeImage(const std::string& relativePath, const Bitmap& image);
    // Any file under the resource directory.
    void writeResource(const std::string& relativePath, const std::vector<std::uint8_t>& bytes);
    // A sound under the sound directory ("bgm_all.mp3").
    void writeSound(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void addContact(ContactEntry entry);
    // Records a failure; the run ends with a non-zero status.
    void fail(const std::string& message);

    const std::string& getResourceDir() const { return m_resourceDir; }
    bool hasFailed() const;
    // Everything collected so far (moves it out).
    std::map<std::string, std::vector<AtlasFrame>> takeFrames();
    std::vector<ContactEntry> takeContacts();
    // Relative names of every file written, sorted.
    std::vector<std::string> writtenFiles() const;
    std::size_t frameCount() const;

private:
    void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
    static void ensureParent(const std::string& path);
    // Records a file about to be written; false (and the run fails) when it was written before.
    bool claim(const std::string& relativePath);

    const std::string m_resourceDir;
    const std::string m_soundDir;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<AtlasFrame>> m_frames;
    std::vector<ContactEntry> m_contacts;
    std::set<std::string> m_written;
    bool m_failed = false;
};

} // namespace assetgen
