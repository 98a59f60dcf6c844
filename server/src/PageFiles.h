#pragma once

#include <optional>
#include <string>

namespace server {

// The web pages below DIR/pages/<language>/ (languages "ja", "zh-tw", "zh-cn", "en"), served for
// "/nyamori/<language>/<file>" and "/pomeri/<language>/<file>". Only plain file names of letters,
// digits, "-" and "_" with a known extension are looked up, so that no request can name anything
// outside the pages directory. Immutable; any thread.
class PageFiles {
public:
    struct Page {
        std::string content;
        std::string contentType;
    };

    explicit PageFiles(std::string pagesDirectory);

    // nullopt for a language or name outside the rules, or a file that is missing or not regular.
    std::optional<Page> find(const std::string& language, const std::string& fileName) const;

    static bool isKnownLanguage(const std::string& language);
    // The content type for a file name allowed here, "" for any other name.
    static std::string contentTypeFor(const std::string& fileName);

private:
    std::string m_directory;
};

} // namespace server
