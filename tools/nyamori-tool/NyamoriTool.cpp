/*
 * Runs a command-line tool that encrypts and decrypts news files, makes app tokens, packs and
 * unpacks zip archives, and moves saves in and out of a data directory. run() takes off the
 * leading settings option, picks the command and hands the remaining arguments to its handler,
 * whose return value becomes the exit status. The news and token handlers call loadSecrets()
 * before they use a key, while the save handlers need ToolSave::open() to succeed before they
 * touch the game's GameData and UserData singletons. Handlers check their arguments first, so a
 * usage error leaves no file changed. Messages go to standard error, which keeps standard output
 * clean for piping results.
 */
#include "NyamoriTool.h"

#include "GameCrypto.h"
#include "NewsFeed.h"
#include "ServerSecrets.h"

#include "ToolSave.h"

#include "data/GameData.h"
#include "data/SaveBackup.h"
#include "data/SaveDump.h"
#include "data/UserData.h"
#include "protocol/Json.h"
#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <engine/core/Clock.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <ctime>

namespace {

// Reads everything byte for byte: stream buffer iterators skip no whitespace and the file is
// opened in binary, so zip archives pass through unchanged. Empty input counts as success and
// leaves out empty; the caller has to judge the content.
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
        // The inner block closes the stream before the rename, so the file that takes the target's
        // name is complete.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        // Small content may sit in the stream's buffer until now, so a full disk can first show at
        // this flush. The half-written temporary is then removed and the old target stays as it
        // was.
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
    // Empty text and text of nothing but whitespace both end here; past this point end is certain
    // to be found too.
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the plus one: for " ab\n" begin is 1 and end is 2,
    // giving length 2 and "ab".
    return text.substr(begin, end - begin + 1);
}

// Returns the exit status along with printing, so a handler can report and leave in one return
// statement. This one is for a wrong command line; failure() is for a well-formed command that
// could not be carried out.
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
        // A lone "-" is positional because it stands for standard input. Anything longer that
        // starts with a dash is taken as an option, so a file with such a name has to be given as
        // ./-name.
        if (argument.size() > 1 && argument[0] == '-' && argument != "-") {
            bool isKnown = false;
            for (const std::string& name : known)
                isKnown = isKnown || name == argument;
            if (!isKnown) {
                problem = "unknown option " + argument;
                return false;
            }
            // Every known option takes a value, so one at the very end is an error rather than a
            // switch.
            if (i + 1 >= arguments.size()) {
                problem = argument + " needs a value";
                return false;
            }
            // The increment consumes the value, which is therefore not examined itself and may
            // start with a dash: "--password -x" gives the password "-x". Repeated options are all
            // kept, in order.
            options.emplace_back(argument, arguments[++i]);
        } else {
            positional.push_back(argument);
        }
    }
    return true;
}

// The last occurrence wins, since later matches overwrite earlier ones. An option that was not
// given and one given as an empty string both yield an empty result, and callers treat them alike.
std::string optionValue(const std::vector<std::pair<std::string, std::string>>& options, const std::string& name)
{
    std::string value;
    for (const auto& [key, given] : options) {
        if (key == name)
            value = given;
    }
    return value;
}


// Today's UTC date "YYYYMMDD" by this machine's clock.
std::string todayByThisMachine()
{
    const std::time_t now = static_cast<std::time_t>(engine::Clock::getInstance().now());
    std::tm utc {};
    // gmtime_r fails when the year does not fit its field; the date is then empty.
    if (!::gmtime_r(&now, &utc))
        return {};
    char date[40];
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 arrives as 124, 2 and 5 and
    // becomes "20240305". Three ints of at most 11 characters each and the terminator need 34
    // bytes, within the 40 reserved.
    std::snprintf(date, sizeof date, "%04d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return date;
}

bool copyWhole(const std::string& from, const std::string& to)
{
    // Whole or not at all, as writeOutput.
    const std::string temporary = to + ".tmp";
    std::error_code error;
    // Overwriting is allowed for the temporary so that one left by an interrupted run does not
    // block the copy. The error_code overloads report failure here instead of throwing.
    if (!std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing, error)) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The temporary lies beside the target, on the same file system, so the rename replaces an
    // existing target in one step.
    std::filesystem::rename(temporary, to, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// Checks only the two-letter signature and a minimum length, which is enough to tell an archive
// from a save document: a JSON object starts with a brace, perhaps after whitespace, and never
// with "PK". Whether the archive is readable shows when it is unpacked.
bool looksLikeZip(const std::string& bytes)
{
    return bytes.size() >= 4 && bytes.compare(0, 2, "PK") == 0;
}

// Parsing alone is not enough: a bare number, string or array is valid JSON too, but a save
// document has to be an object.
bool isSaveDocument(const std::string& text)
{
    picojson::value root;
    return tama::parseJson(text, root) && root.is<picojson::object>();
}

} // namespace

// The stream is a parameter because requested help belongs on standard output, while the same text
// shown for a missing command goes to standard error.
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
               "  export-save --data-dir D -o OUT.zip\n"
               "                                  export the save kept in the data directory D as the\n"
               "                                  game does for a transfer, the archive to OUT.zip\n"
               "  import-save --data-dir D FILE [--password P]\n"
               "                                  merge a save document (data.json) or save archive\n"
               "                                  (backup.zip) into the save in D\n"
               "  dump-save --data-dir D          print the save in D as JSON: every saved value and\n"
               "                                  every store balance\n"
               "\n"
               "nyamori-tool COMMAND --help explains the save commands further.\n"
               "\n"
               "--settings FILE names the game's settings file, whose news_text_key and token_secret\n"
               "are used; without it the game's own default applies (the file named by\n"
               "NYAMORI_SETTINGS, else the development values).\n"
               "\n"
               "Exit status: 0 success, 1 the input was unusable or output could not be written,\n"
               "2 usage error.\n",
               to);
}

// Returns false, printing nothing, for a command without a help text of its own; run() then falls
// back to the general usage.
bool NyamoriTool::printCommandHelp(const std::string& command, std::FILE* to)
{
    const char* text = nullptr;
    if (command == "export-save")
        text = "Usage: nyamori-tool export-save --data-dir D -o OUT.zip\n"
               "\n"
               "Exports the save kept in the data directory D exactly as the game does before a data\n"
               "transfer: D/backup/ receives data.json (every saved value, the balances and item counts)\n"
               "and a copy of every album photo, D/backup.zip is zipped from it, and that archive is\n"
               "copied to OUT.zip. This machine's clock stands in for the server's date, which decides\n"
               "the 30 days of login bonuses carried. A photo whose file is missing is carried empty.\n"
               "\n"
               "Exit status: 0 exported, 1 D is missing or holds no save, or a file could not be\n"
               "written, 2 usage error.\n";
    else if (command == "import-save")
        text = "Usage: nyamori-tool import-save --data-dir D FILE [--password P]\n"
               "\n"
               "Merges a save into the one kept in the data directory D, as the game does when a data\n"
               "transfer arrives. FILE is a save document (data.json) or a save archive (backup.zip, or\n"
               "an archive from the transfer server; --password opens an encrypted one). Values the\n"
               "document does not carry stay as they are; balances and item counts become the\n"
               "document's. From an archive, the photos that the imported albums name are placed in D.\n"
               "A D without a save gets a fresh one first, as at the game's first start.\n"
               "\n"
               "Exit status: 0 imported, 1 D is missing, FILE cannot be read, is no save document or\n"
               "archive, or the store refused an item count (values before it stay imported),\n"
               "2 usage error.\n";
    else if (command == "dump-save")
        text = "Usage: nyamori-tool dump-save --data-dir D\n"
               "\n"
               "Prints the save kept in the data directory D as one JSON object,\n"
               "{\"values\": {key: value, ...}, \"balances\": {item id: n, ...}}: every saved key (the\n"
               "byte 0x08 written as \\b) with its value as stored, and the balance of every currency\n"
               "and good of the store. It is the dump scenarios write with dump-save. Nothing is changed.\n"
               "\n"
               "Exit status: 0 printed, 1 D is missing or holds no save, 2 usage error.\n";
    if (!text)
        return false;
    std::fputs(text, to);
    return true;
}

// Has to run before m_newsTextKey is used or a token is made. The path stays empty unless
// --settings was given.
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
        // Help is recognised at any position, before the command sees its arguments: "zip --help"
        // has rest.front() equal to "zip", which has no text of its own, so the general usage
        // appears. A directory that is really called help must be written ./help.
        if (argument == "--help" || argument == "-h" || argument == "help") {
            if (rest.empty() || !printCommandHelp(rest.front(), stdout))
                printUsage(stdout);
            return kSuccess;
        }
        // Accepted only before the command. Later on it goes into rest like any other word, and
        // the command itself then rejects it.
        if (argument == "--settings" && rest.empty()) {
            if (i + 1 >= arguments.size())
                return usageError("--settings needs a file");
            // The next word is taken unseen, even if it looks like an option or a command. When
            // the option is repeated, the last file counts.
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
    if (command == "export-save")
        return exportSave(commandArguments);
    if (command == "import-save")
        return importSave(commandArguments);
    if (command == "dump-save")
        return dumpSave(commandArguments);
    return usageError("unknown command " + command);
}

// Checks the JSON before loading the key, so an unusable news file is reported without needing
// valid settings.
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
    // An empty body is how encryption signals failure; nothing has been written by then.
    if (body.empty())
        return failure("the news could not be encrypted");
    const std::string output = optionValue(options, "-o");
    if (output.empty()) {
        std::cout << body << '\n';
        // Flushing here lets a write error, such as a full disk behind a redirection, reach the
        // exit status instead of going unnoticed at program end.
        return std::cout.flush() ? kSuccess : kFailed;
    }
    if (!writeOutput(output, body))
        return failure("cannot write " + output);
    return kSuccess;
}

int NyamoriTool::decryptNews(const std::vector<std::string>& arguments)
{
    // There are no options to split, so the single argument is tested directly. The length test
    // lets "-" through for standard input while "-o" or "--password" is refused.
    if (arguments.size() != 1 || (arguments[0].size() > 1 && arguments[0][0] == '-'))
        return usageError("decrypt-news wants one input file");
    std::string body;
    if (!readInput(arguments[0], body))
        return failure("cannot read " + arguments[0]);
    if (!loadSecrets())
        return failure("cannot use the settings file");
    // encryptNews() ends its standard output with a newline, and files often gain one in an
    // editor; trimming keeps such whitespace out of the encrypted text.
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
    // A copy, because the trailing separators are cut off below; "photos//" becomes "photos", and
    // a lone "/" stays.
    std::string directory = positional[0];
    const std::string& archive = positional[1];
    // Without trailing separators every entry keeps its path below the directory.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();

    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return failure(directory + " is not a directory");
    // Refusing an existing target also makes the removal after a failed run harmless to older
    // files, since the archive deleted there is one this call began.
    if (std::filesystem::exists(archive, error))
        return failure(archive + " exists already; remove it first");
    const auto directoryPath = std::filesystem::canonical(directory, error);
    // The archive does not exist yet, so only the weak form can resolve it; canonical() demands an
    // existing path. Resolving both sides lets the comparison see through symbolic links and "..".
    const auto archivePath = std::filesystem::weakly_canonical(archive, error);
    const auto relative = archivePath.lexically_relative(directoryPath);
    // Keeps the archive from being written into the tree it is packing. For /a/photos, the archive
    // /a/photos/x.zip gives "x.zip" and is refused, while /a/photos2/x.zip gives
    // "../photos2/x.zip" and is allowed, which a plain prefix comparison would get wrong.
    if (!relative.empty() && *relative.begin() != "..")
        return failure(archive + " would be inside " + directory);

    // Declared outside the block so that the result outlives the writer, which is closed and
    // destroyed before the archive may have to be removed.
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
    // The error is tested rather than the return value, because create_directories() also returns
    // false when the directory was already there, which is fine here.
    if (error)
        return failure("cannot create " + directory);
    zipper::Unzipper reader(archive, optionValue(options, "--password"));
    if (!reader.isOpen())
        return failure(archive + " is not a zip archive");
    if (!reader.extract(directory))
        return failure("cannot extract every entry of " + archive + " (wrong password, damaged or unsafe entries)");
    return kSuccess;
}

int NyamoriTool::exportSave(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::string problem;
    if (!splitOptions(arguments, {"--data-dir", "-o"}, positional, options, problem))
        return usageError(problem);
    const std::string dataDirectory = optionValue(options, "--data-dir");
    const std::string output = optionValue(options, "-o");
    if (!positional.empty() || dataDirectory.empty() || output.empty())
        return usageError("export-save wants --data-dir D and -o OUT.zip");
    // The true asks for a save that already exists: exporting from an empty directory is an error,
    // whereas importSave() passes false and may start a fresh one.
    if (!ToolSave::open(dataDirectory, true, problem))
        return failure(problem);
    // No server is asked: this machine's date stands in for the server's.
    tama::GameData::getInstance()->setDateString(todayByThisMachine());
    // The date must be set before this call, as it decides which login bonuses are carried. The
    // result is the path of an archive inside the data directory, empty on failure; that archive
    // stays there and the output is a copy.
    const std::string archive = tama::UserData::getInstance()->exportData();
    if (archive.empty())
        return failure("the save in " + dataDirectory + " could not be exported");
    if (!copyWhole(archive, output))
        return failure("cannot write " + output);
    return kSuccess;
}

int NyamoriTool::importSave(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::string problem;
    if (!splitOptions(arguments, {"--data-dir", "--password"}, positional, options, problem))
        return usageError(problem);
    const std::string dataDirectory = optionValue(options, "--data-dir");
    if (positional.size() != 1 || dataDirectory.empty())
        return usageError("import-save wants --data-dir D and one FILE (data.json or backup.zip)");
    const std::string& file = positional[0];
    std::string content;
    // Standard input is refused because an archive is opened again by its path for unpacking.
    // Reading comes before the save is opened, so a mistyped name does not create a fresh save.
    if (file == "-" || !readInput(file, content))
        return failure("cannot read " + file);
    if (!ToolSave::open(dataDirectory, false, problem))
        return failure(problem);
    tama::UserData& userData = *tama::UserData::getInstance();

    namespace fs = std::filesystem;
    std::error_code error;
    const bool isArchive = looksLikeZip(content);
    // An archive is unpacked apart from the save's own files; only its document is read and only
    // the photos that the imported albums name are moved into the data directory.
    const std::string staging = ToolSave::directory() + "import-save.tmp";
    // Does nothing when the directory is absent, so error paths shared with plain documents can
    // call it too. It overwrites error, so a result held there must be tested before the call.
    auto removeStaging = [&] { fs::remove_all(staging, error); };
    std::string document = content;
    if (isArchive) {
        // Leftovers of an interrupted import would otherwise mix with this archive's files and
        // could be taken for its photos.
        removeStaging();
        fs::create_directories(staging, error);
        if (error)
            return failure("cannot create " + staging);
        if (!tama::UserData::unzip(file, staging, optionValue(options, "--password"))) {
            removeStaging();
            return failure("cannot extract every entry of " + file + " (wrong password, damaged or unsafe entries)");
        }
        // Replaces the archive's raw bytes in document with the JSON found inside, so both kinds
        // of input follow the same path from here on.
        if (!readInput(staging + "/" + tama::SaveBackup::kDocumentName, document)) {
            removeStaging();
            return failure(file + " holds no " + tama::SaveBackup::kDocumentName);
        }
    }
    // Tested before the import begins, since importData() works on the live save and a refusal
    // here still leaves its values untouched.
    if (!isSaveDocument(document)) {
        removeStaging();
        return failure(file + " is not a save document (one JSON object)");
    }
    if (!userData.importData(document)) {
        removeStaging();
        return failure("the store refused an item count of " + file + "; the values before it were imported");
    }
    if (isArchive) {
        // Must follow importData(), because getPhotos() has to list the albums as they stand after
        // the merge. Walking the albums rather than the staging directory leaves behind any
        // extracted file that no album names.
        for (const engine::Variant& cat : tama::GameData::getInstance()->getCats()) {
            const int catId = engine::lookup(cat.asMap(), "id").asInt();
            for (const std::string& name : userData.getPhotos(catId)) {
                const std::string extracted = staging + "/" + name;
                // The name comes from the imported data and is joined to two directories, so only
                // a bare file name is accepted. A photo the archive lacks is skipped without an
                // error, as for albums that were in the save before; a name listed twice is
                // skipped the second time, its file having moved already.
                if (!tama::UserData::isBareFileName(name) || !fs::is_regular_file(extracted, error))
                    continue;
                // A photo of the same name in the data directory is replaced. If a move fails, the
                // values already imported and the photos already placed remain.
                fs::rename(extracted, ToolSave::directory() + name, error);
                if (error) {
                    removeStaging();
                    return failure("cannot place the photo " + name + " in " + dataDirectory);
                }
            }
        }
        removeStaging();
    }
    return kSuccess;
}

int NyamoriTool::dumpSave(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::string problem;
    if (!splitOptions(arguments, {"--data-dir"}, positional, options, problem))
        return usageError(problem);
    const std::string dataDirectory = optionValue(options, "--data-dir");
    if (!positional.empty() || dataDirectory.empty())
        return usageError("dump-save wants --data-dir D");
    // Opened as for an export: a directory without a save is an error, so a dump never creates
    // one.
    if (!ToolSave::open(dataDirectory, true, problem))
        return failure(problem);
    std::cout << tama::SaveDump::toJson() << '\n';
    return std::cout.flush() ? kSuccess : kFailed;
}
