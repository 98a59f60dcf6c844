/*
 * Maps a language and a file name to a page read whole from disk, with its content type. find()
 * puts both names through checks first: the language against a fixed list, the file name through
 * contentTypeFor(), whose empty answer doubles as the refusal. Only then is a path built from
 * them. Nothing is cached, so a later find() opens and reads the file again.
 */
#include "PageFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace server {

namespace {

constexpr off_t kMaxPageBytes = 16 * 1024 * 1024;

struct Type {
    const char* extension;
    const char* contentType;
};
constexpr Type kTypes[] = {
    {".html", "text/html; charset=utf-8"}, {".css", "text/css; charset=utf-8"}, {".png", "image/png"},
    {".jpg", "image/jpeg"},                {".gif", "image/gif"},
};

} // namespace

PageFiles::PageFiles(std::string pagesDirectory)
    : m_directory(std::move(pagesDirectory))
{
}

bool PageFiles::isKnownLanguage(const std::string& language)
{
    return language == "ja" || language == "zh-tw" || language == "zh-cn" || language == "en";
}

std::string PageFiles::contentTypeFor(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot > 100)
        return {};
    // The part before the last dot may hold no other dot and no slash, so "a.b.html" and
    // "../x.html" both get "".
    for (std::size_t i = 0; i < dot; ++i) {
        const char c = fileName[i];
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed)
            return {};
    }
    const std::string extension = fileName.substr(dot);
    for (const Type& type : kTypes) {
        if (extension == type.extension)
            return type.contentType;
    }
    return {};
}

std::optional<PageFiles::Page> PageFiles::find(const std::string& language, const std::string& fileName) const
{
    if (!isKnownLanguage(language))
        return std::nullopt;
    Page page;
    page.contentType = contentTypeFor(fileName);
    if (page.contentType.empty())
        return std::nullopt;
    const std::string path = m_directory + "/" + language + "/" + fileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Checked on the open descriptor rather than on the path, so that the file measured is the one
    // read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPageBytes) {
        ::close(fd);
        return std::nullopt;
    }
    page.content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < page.content.size()) {
        const ssize_t got = ::read(fd, page.content.data() + done, page.content.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // If the file shrank after fstat(), the zero bytes that resize() put at the end are cut off
    // again.
    page.content.resize(done);
    return page;
}

} // namespace server
