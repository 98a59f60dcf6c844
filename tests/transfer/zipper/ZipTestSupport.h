#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <streambuf>
#include <string>
#include <vector>

namespace ziptest {

namespace fs = std::filesystem;

// A wrong password is caught by the entry's check byte, except once in 256 times (the encryption
// header is random): then the damaged stream fails a little later under the other wording of the
// same opening error. Either is the refusal.
inline ::testing::AssertionResult isWrongPasswordError(const std::string& error, const std::string& name)
{
    const std::string tail = " file '" + name + "' in zip";
    if (error == "Error -106 opening internal" + tail ||
        (error.rfind("Error ", 0) == 0 && error.find(" openinginternal" + tail) != std::string::npos))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not a wrong-password error: " << error;
}

// A fresh directory under the build tree for one test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::string(NYAMORI_BINARY_DIR) + "/zipper-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    std::string path(const std::string& relative) const { return m_dir + "/" + relative; }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
};

inline void writeFile(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<unsigned char> readBytes(const std::string& path)
{
    const std::string text = readFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Text that compresses well but not trivially: lines with a counter.
inline std::string compressibleText(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "line " + std::to_string(i) + ": the cat sits by the pond and waits for fish\n";
    }
    return text;
}

// Bytes that do not compress (a fixed linear congruential sequence).
inline std::string noiseBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 12345u;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A stream that can be read but not sought, like a pipe: its size cannot be known in advance.
class PipeBuffer : public std::streambuf {
public:
    explicit PipeBuffer(std::string data)
        : m_data(std::move(data))
    {
        setg(m_data.data(), m_data.data(), m_data.data() + m_data.size());
    }

private:
    std::string m_data;
};

inline bool haveCommand(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a shell command (stdout and stderr together); the caller quotes the arguments.
inline CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, count);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string quote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Runs a Python script (written to a file in dir) with the given arguments.
inline CommandResult runPython(const std::string& dir, const std::string& script, const std::string& arguments)
{
    const std::string file = dir + "/script.py";
    writeFile(file, script);
    return runCommand("python3 " + quote(file) + " " + arguments);
}

} // namespace ziptest
