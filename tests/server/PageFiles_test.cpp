/*
 * Builds a small page tree on disk, then checks which language and name pairs the lookup answers
 * with content and a type, and which it refuses.
 */
#include "PageFiles.h"

#include "ServerTestSupport.h"

#include <fstream>

namespace {

TEST(PageFiles, ServesOnlyPlainNamesOfKnownTypesInKnownLanguages)
{
    const std::string root = servertest::makeTempDirectory();
    ASSERT_FALSE(root.empty());
    std::filesystem::create_directories(root + "/pages/ja");
    std::ofstream(root + "/pages/ja/news.html") << "<title>x</title>";
    std::ofstream(root + "/pages/ja/notes.txt") << "text";
    std::ofstream(root + "/secret.html") << "secret";
    // The link has an acceptable name and a readable target, so neither can be the reason for its
    // refusal.
    std::filesystem::create_symlink(root + "/secret.html", root + "/pages/ja/link.html");
    std::filesystem::create_directories(root + "/pages/ja/folder.html");

    const server::PageFiles pages(root + "/pages");
    const auto found = pages.find("ja", "news.html");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->content, "<title>x</title>");
    EXPECT_EQ(found->contentType, "text/html; charset=utf-8");

    // The pair with ".." points at a real file, since pages/../secret.html is the secret.html
    // beside pages, so absence cannot explain that refusal.
    const struct {
        const char* language;
        const char* name;
    } refused[] = {
        {"ja", "missing.html"}, {"ja", "notes.txt"},   {"ja", "link.html"},     {"ja", "folder.html"},
        {"en", "news.html"},    {"..", "secret.html"}, {"ja", "../secret.html"}, {"ja", ".html"},
        {"ja", "news"},         {"ja", "a b.html"},
    };
    for (const auto& item : refused)
        EXPECT_FALSE(pages.find(item.language, item.name)) << item.language << "/" << item.name;

    std::filesystem::remove_all(root);
}

} // namespace
