/*
 * Compares a fresh stat of the news file with the stamp of the last load and reads, checks and
 * encrypts the file again only when the two differ. The stat, any reload and the copy of the
 * result run under one mutex, so callers wait while a reload is in progress.
 */
#include "NewsFeed.h"

#include "GameCrypto.h"

#include <engine/core/Log.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace server {

namespace {

// News files are a few hundred bytes; anything this big is a mistake, not news.
constexpr std::int64_t kMaxNewsBytes = 1024 * 1024;

} // namespace

NewsFeed::NewsFeed(std::string path, std::string newsTextKey)
    : m_path(std::move(path))
    , m_key(std::move(newsTextKey))
{
}

std::string NewsFeed::body()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Stamp stamp;
    struct stat st {};
    // When stat fails, the stamp keeps its size of -1, which reload() takes as a missing file.
    if (::stat(m_path.c_str(), &st) == 0) {
        stamp.size = st.st_size;
        stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.inode = st.st_ino;
    }
    // A missing file's stamp equals the initial m_stamp, so without m_loaded the first call would
    // return an empty body instead of an encrypted "{}".
    if (!m_loaded || !(stamp == m_stamp))
        reload(stamp);
    return m_body;
}

std::string NewsFeed::prepare(std::string& text)
{
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        text.erase(0, kByteOrderMark.size());
    // The game's reader takes exactly one object; the text stops at a zero byte once decrypted.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return "it is not valid JSON";
    if (!parsed.is_object())
        return "it is not a JSON object";
    if (text.find('\0') != std::string::npos)
        return "it contains a zero byte";
    return {};
}

void NewsFeed::reload(const Stamp& stamp)
{
    // Stored before the outcome is known, so a rejected file is not read and logged again on each
    // request.
    m_stamp = stamp;
    const bool first = !m_loaded;
    m_loaded = true;

    std::string problem;
    std::string text;
    if (stamp.size < 0) {
        problem = "it is missing";
    } else if (stamp.size > kMaxNewsBytes) {
        problem = "it is larger than 1 MiB";
    } else {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        // An empty file leaves the input stream good, so prepare() rejects it as invalid JSON.
        problem = in ? prepare(text) : "it cannot be read";
    }

    if (problem.empty()) {
        m_body = encryptNews(text, m_key);
        engine::log("server: news loaded from %s (%zu bytes)", m_path.c_str(), text.size());
        return;
    }
    engine::log("server: news file %s not used: %s; %s", m_path.c_str(), problem.c_str(),
                first || m_body.empty() ? "serving no news" : "keeping the previous news");
    if (first || m_body.empty())
        m_body = encryptNews("{}", m_key);
}

} // namespace server
