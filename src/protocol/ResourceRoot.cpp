/*
 * Finds the directory holding res/ by asking the kernel where the running program lies, then
 * testing that directory and the installed one in turn. Nothing is cached, so each call looks
 * again.
 */
#include "protocol/ResourceRoot.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#ifndef NYAMORI_INSTALLED_RESOURCES
#define NYAMORI_INSTALLED_RESOURCES "../share/nyamori"
#endif

namespace tama {

namespace {

bool holdsResources(const std::string& dir)
{
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(dir) / "res", ec);
}

std::string withTrailingSlash(std::string path)
{
    // An empty path stays empty: a slash alone would mean the root directory.
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

} // namespace

std::string ResourceRoot::executableDirectory()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the length bounds the string.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ResourceRoot::findFor(const std::string& executableDir)
{
    const std::string beside = withTrailingSlash(executableDir);
    if (holdsResources(beside))
        return beside;
    // With the default, "/opt/x/bin/" gives "/opt/x/share/nyamori/".
    const std::string installed =
        withTrailingSlash((std::filesystem::path(beside) / NYAMORI_INSTALLED_RESOURCES).lexically_normal().string());
    if (holdsResources(installed))
        return installed;
    return beside;
}

std::string ResourceRoot::find()
{
    return findFor(executableDirectory());
}

} // namespace tama
