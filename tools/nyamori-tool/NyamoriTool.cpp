#include "NyamoriTool.h"

#include "GameCrypto.h"
#include "NewsFeed.h"
#include "ServerSecrets.h"

#include "data/GameData.h"
#include "transfer/zipper/Unzipper.h"
#include "transfer/zipper/Zipper.h"


#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

bool readInput(const std::string& path, std::string& out)
{
    if (path == "-") {
        out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeOutput(const std::string& path, const std::string& content)
{
    // Whole or not at all: written under another name, then renamed over the target.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string trimmed(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "nyamori-tool: %s (see nyamori-tool --help)\n", message.c_str());
    return NyamoriTool::kUsageError;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "nyamori-tool: %s\n", message.c_str());
    return NyamoriTool::kFailed;
}

// Splits "--name VALUE" options off the positional arguments. False when an option is unknown or
// lacks its value.
bool splitOptions(const std::vector<std::string>& arguments, const std::vector<std::string>& known,
                  std::vector<std::string>& positional, std::vector<std::pair<std::string, std::string>>& options,
                  std::string& problem)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
            bool isKnown = false;
            for (const std::string& name : known)
                isKnown = isKnown || name == argument;
            if (!isKnown) {
                problem = "unknown option " + argument;
                return false;
            }
            if (i + 1 >= arguments.size()) {
                problem = argument + " needs a value";
                return false;
            }
            options.emplace_back(argument, arguments[++i]);
        } else {
            positional.push_back(argument);
        }
    }
    return true;
}

std::string optionValue(const std::vector<std::pair<std::string, std::string>>& options, const std::string& name)
{
    std::string value;
    for (const auto& [key, given] : options) {
        if (key == name)
            value = given;
    }
    return value;
}

} // namespace

void NyamoriTool::printUsage(std::FILE* to)
{
    std::fputs("Usage: nyamori-tool [--settings FILE] COMMAND [ARGUMENTS]\n"
               "\n"
               "Commands:\n"
               "  encrypt-news IN.json [-o OUT]   encrypt a news file (one JSON object) as the game\n"
               "                                  decrypts it; to OUT, else to standard output\n"
               "  decrypt-news IN                 print the JSON inside an encrypted news file\n"
               "                                  (IN may be - for standard input)\n"
               "  token                           print a fresh app token for the transfer server\n"
               "  zip DIR OUT.zip [--password P]  archive every file below DIR, named by its path\n"
               "                                  below DIR; OUT.zip must not exist yet\n"
               "  unzip ZIP DIR [--password P]    extract ZIP into DIR; entries that would land\n"
               "                                  outside DIR are refused\n"
               "\n"
               "--settings FILE names the game's settings file, whose news_text_key and token_secret\n"
               "are used; without it the game's own default applies (the file named by\n"
               "NYAMORI_SETTINGS, else the development values).\n"
               "\n"
               "Exit status: 0 success, 1 the input was unusable or output could not be written,\n"
               "2 usage error.\n",
               to);
}

bool NyamoriTool::loadSecrets()
{
    server::ServerConfig config;
    bool developmentSecrets = false;
    if (!server::loadServerSecrets(m_settingsPath, config, developmentSecrets))
        return false;
    m_newsTextKey = config.newsTextKey;
    return true;
}

int NyamoriTool::run(const std::vector<std::string>& arguments)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h" || argument == "help") {
            printUsage(stdout);
            return kSuccess;
        }
        if (argument == "--settings" && rest.empty()) {
            if (i + 1 >= arguments.size())
                return usageError("--settings needs a file");
            m_settingsPath = arguments[++i];
            continue;
        }
        rest.push_back(argument);
    }
    if (rest.empty()) {
        printUsage(stderr);
        return kUsageError;
    }
    const std::string command = rest.front();
    const std::vector<std::string> commandArguments(rest.begin() + 1, rest.end());
    if (command == "encrypt-news")
        return encryptNews(commandArguments);
    if (command == "decrypt-news")
        return decryptNews(commandArguments);
    if (command == "token")
        return token(commandArguments);
    if (command == "zip")
        return zip(commandArguments);
    if (command == "unzip")
        return unzip(commandArguments);
    return usageError("unknown command " + command);
}

int NyamoriTool::encryptNews(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::string problem;
    if (!splitOptions(arguments, {"-o"}, positional, options, problem))
        return usageError(problem);
    if (positional.size() != 1)
        return usageError("encrypt-news wants one input file");
    std::string json;
    if (!readInput(positional[0], json))
        return failure("cannot read " + positional[0]);
    // The game ignores a news file it cannot read; better to hear it now.
    if (const std::string problem = server::NewsFeed::prepare(json); !problem.empty())
        return failure(positional[0] + " cannot be used as news: " + problem);
    if (!loadSecrets())
        return failure("cannot use the settings file");
    const std::string body = server::encryptNews(json, m_newsTextKey);
    if (body.empty())
        return failure("the news could not be encrypted");
    const std::string output = optionValue(options, "-o");
    if (output.empty()) {
        std::cout << body << '\n';
        return std::cout.flush() ? kSuccess : kFailed;
    }
    if (!writeOutput(output, body))
        return failure("cannot write " + output);
    return kSuccess;
}

int NyamoriTool::decryptNews(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1 || (arguments[0].size() > 1 && arguments[0][0] == '-'))
        return usageError("decrypt-news wants one input file");
    std::string body;
    if (!readInput(arguments[0], body))
        return failure("cannot read " + arguments[0]);
    if (!loadSecrets())
        return failure("cannot use the settings file");
    const std::string json = server::decryptNews(trimmed(body), m_newsTextKey);
    if (json.empty())
        return failure(arguments[0] + " does not decrypt with the news text key");
    std::cout << json << '\n';
    return std::cout.flush() ? kSuccess : kFailed;
}

int NyamoriTool::token(const std::vector<std::string>& arguments)
{
    if (!arguments.empty())
        return usageError("token takes no arguments");
    if (!loadSecrets())
        return failure("cannot use the settings file");
    // Exactly what the game sends: loadSecrets() put the settings' secret in place.
    const std::string value = tama::GameData::getAppToken();
    if (value.empty())
        return failure("no token could be made");
    std::cout << value << '\n';
    return std::cout.flush() ? kSuccess : kFailed;
}

int NyamoriTool::zip(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::string problem;
    if (!splitOptions(arguments, {"--password"}, positional, options, problem))
        return usageError(problem);
    if (positional.size() != 2)
        return usageError("zip wants a directory and an archive");
    std::string directory = positional[0];
    const std::string& archive = positional[1];
    // Without trailing separators every entry keeps its path below the directory.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();

    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return failure(directory + " is not a directory");
    if (std::filesystem::exists(archive, error))
        return failure(archive + " exists already; remove it first");
    const auto directoryPath = std::filesystem::canonical(directory, error);
    const auto archivePath = std::filesystem::weakly_canonical(archive, error);
    const auto relative = archivePath.lexically_relative(directoryPath);
    if (!relative.empty() && *relative.begin() != "..")
        return failure(archive + " would be inside " + directory);

    bool added = false;
    {
        zipper::Zipper writer(archive, optionValue(options, "--password"));
        if (!writer.isOpen())
            return failure("cannot create " + archive);
        added = writer.add(directory, zipper::Zipper::Better);
        writer.close();
    }
    if (!added) {
        std::filesystem::remove(archive, error);
        return failure("cannot archive every file of " + directory);
    }
    return kSuccess;
}

int NyamoriTool::unzip(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::string problem;
    if (!splitOptions(arguments, {"--password"}, positional, options, problem))
        return usageError(problem);
    if (positional.size() != 2)
        return usageError("unzip wants an archive and a directory");
    const std::string& archive = positional[0];
    const std::string& directory = positional[1];

    std::error_code error;
    if (!std::filesystem::is_regular_file(archive, error))
        return failure("cannot read " + archive);
    std::filesystem::create_directories(directory, error);
    if (error)
        return failure("cannot create " + directory);
    zipper::Unzipper reader(archive, optionValue(options, "--password"));
    if (!reader.isOpen())
        return failure(archive + " is not a zip archive");
    if (!reader.extract(directory))
        return failure("cannot extract every entry of " + archive + " (wrong password, damaged or unsafe entries)");
    return kSuccess;
}
