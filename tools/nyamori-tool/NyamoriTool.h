#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The operator's command line: one run, one subcommand. Messages for people go to stderr, results
// for scripts to stdout (or the named output file).
class NyamoriTool {
public:
    // Exit statuses a script can rely on.
    static constexpr int kSuccess = 0;
    static constexpr int kFailed = 1;     // the input was unusable or a file could not be written
    static constexpr int kUsageError = 2; // unknown subcommand, missing or extra arguments

    // arguments without the program name.
    int run(const std::vector<std::string>& arguments);

    static void printUsage(std::FILE* to);
    // The longer help of one command; false when it has none (the general usage serves).
    static bool printCommandHelp(const std::string& command, std::FILE* to);

private:
    bool loadSecrets();

    int encryptNews(const std::vector<std::string>& arguments);
    int decryptNews(const std::vector<std::string>& arguments);
    int token(const std::vector<std::string>& arguments);
    int zip(const std::vector<std::string>& arguments);
    int unzip(const std::vector<std::string>& arguments);
    int exportSave(const std::vector<std::string>& arguments);
    int importSave(const std::vector<std::string>& arguments);
    int dumpSave(const std::vector<std::string>& arguments);

    std::string m_settingsPath;
    std::string m_newsTextKey;
};
