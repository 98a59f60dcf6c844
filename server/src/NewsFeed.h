#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace server {

// The body of the news request: the operator's news file (one JSON object) encrypted with the news
// text key exactly as the game decrypts it. The file is read again whenever it changes on disk
// (size, modification time or inode). A file that is missing or is not a JSON object is reported
// once and the last good news is kept, or "{}" when there never was any, so that the game still
// gets its server date and simply sees no news. Any thread.
class NewsFeed {
public:
    NewsFeed(std::string path, std::string newsTextKey);

    // The encrypted body; "" only when the key cannot encrypt at all.
    std::string body();

    // Makes an operator's news text ready to encrypt: a leading UTF-8 byte-order mark (which
    // some editors write and the game's strict parser refuses) is dropped. "" when it is ready,
    // else why the game could not use it.
    static std::string prepare(std::string& text);

private:
    struct Stamp {
        std::int64_t size = -1;
        std::int64_t modified = 0; // nanoseconds
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    void reload(const Stamp& stamp);

    std::string m_path;
    std::string m_key;
    std::mutex m_mutex;
    bool m_loaded = false;
    Stamp m_stamp;
    std::string m_body;
};

} // namespace server
