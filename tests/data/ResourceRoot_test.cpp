#include "protocol/ResourceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ResourceRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nyamori-resroot-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string dir(const std::string& relative) const { return (m_root / relative).string() + "/"; }
    void makeResources(const std::string& relative) const { fs::create_directories(m_root / relative / "res"); }

    fs::path m_root;
};

// Where the game looks, in order: res/ beside the program, then the installation's share/nyamori.
TEST_F(ResourceRootTest, PrefersTheBuildTreeThenTheInstallation)
{
    fs::create_directories(m_root / "build");
    fs::create_directories(m_root / "prefix/bin");
    fs::create_directories(m_root / "both/bin");
    makeResources("build");
    makeResources("prefix/share/nyamori");
    makeResources("both/bin");
    makeResources("both/share/nyamori");
    fs::create_directories(m_root / "bare/bin");

    struct Case {
        std::string executableDir;
        std::string expected;
    } cases[] = {
        {dir("build"), dir("build")},
        {dir("prefix/bin"), dir("prefix/share/nyamori")},
        {dir("both/bin"), dir("both/bin")},
        // Nothing anywhere: beside the program, where the log lines about missing files point.
        {dir("bare/bin"), dir("bare/bin")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tama::ResourceRoot::findFor(c.executableDir), c.expected) << c.executableDir;
    // A directory given without its final slash is treated alike.
    std::string unslashed = dir("prefix/bin");
    unslashed.pop_back();
    EXPECT_EQ(tama::ResourceRoot::findFor(unslashed), dir("prefix/share/nyamori"));
}

} // namespace
