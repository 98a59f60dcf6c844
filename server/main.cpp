// nyamori-server: the reference news and data-transfer server (see src/NyamoriServer.h).
#include "NyamoriServer.h"
#include "ServerConfig.h"
#include "ServerSecrets.h"

#include <engine/core/Log.h>
#include <engine/io/FileUtils.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The caller picks the stream: help that was asked for goes to stdout with status 0, while a usage
// error prints the same text to stderr with status 2, so it stays out of piped output.
void printUsage(std::FILE* to)
{
    std::fputs("Usage: nyamori-server --data-dir DIR [--port N] [--bind ADDRESS] [--settings FILE]\n"
               "                      [--port-file FILE] [--stop-with-parent] [--clock-file FILE]\n"
               "                      [--database URL]\n"
               "\n"
               "Serves the news file, the news and help pages and the data transfer of Nyamori.\n"
               "\n"
               "  --data-dir DIR    where news.json, pages/ and the uploads live; an empty or missing\n"
               "                    directory is filled with the sample news and pages\n"
               "  --port N          port to listen on (default 8765; 0 picks a free one)\n"
               "  --bind ADDRESS    address to listen on (default 127.0.0.1)\n"
               "  --settings FILE   the game's settings file: news_text_key and token_secret must\n"
               "                    match the game's; the server_* keys (upload size, retention,\n"
               "                    client rates, request limits, sealing, server_archive_key)\n"
               "                    are the server's own (default: the file named by\n"
               "                    NYAMORI_SETTINGS, else the development values)\n"
               "  --database URL    a postgresql://USER@HOST:PORT/DB URL: keep the transfers in\n"
               "                    PostgreSQL, shared by every instance given the same URL (the\n"
               "                    password in the URL or in PGPASSWORD); without it, or with\n"
               "                    anything else, SQLite in DIR (also the settings' database_url)\n"
               "  --port-file FILE  write the port, once listening, to FILE\n"
               "  --stop-with-parent  stop when the process that started this one ends, however it\n"
               "                    ends (scripts/run uses it so that no server outlives a game)\n"
               "  --clock-file FILE  take the time from FILE (seconds since 1970, read at every\n"
               "                    request; the system clock while it does not read): the\n"
               "                    scenario runner sets the server's clock to the device's\n"
               "\n"
               "What it serves:\n"
               "  GET  /api/nyamori/news.data            the encrypted news file (DIR/news.json)\n"
               "  GET  /nyamori|pomeri/<lang>/<page>      the news and help pages (DIR/pages/)\n"
               "  POST /app-dm/backups/                   upload a save for a transfer\n"
               "  GET|DELETE /app-dm/backups/<code>       look up, finish or cancel a transfer\n"
               "  GET  /app-dm/uploads/<path>.zip         download an uploaded save\n"
               "\n"
               "Point a game at it with a settings file (nyamori --settings FILE) holding\n"
               "  \"news_server_url\": \"http://HOST:PORT\", \"news_page_url\": \"http://HOST:PORT\",\n"
               "  \"transfer_server_url\": \"http://HOST:PORT/app-dm\", \"help_web_host\": \"http://HOST:PORT\"\n"
               "and the same news_text_key and token_secret as the server's --settings. An installed\n"
               "server also finds the sample news.json and pages/ in share/nyamori/server/ to copy\n"
               "and edit (encrypt nothing by hand: the server encrypts news.json itself).\n"
               "\n"
               "Stops on SIGINT or SIGTERM. Exit status: 0 after a clean stop, 1 when the server\n"
               "cannot start, 2 for a usage error.\n",
               to);
}

bool writePortFile(const std::string& path, int port)
{
    // Written whole under another name and renamed, so a script polling for it never reads half.
    return engine::FileUtils::getInstance().writeStringToFile(std::to_string(port) + "\n", path);
}

// Accepts the whole text or nothing, and writes port only on success, so a refused value leaves
// the caller's port as it was. 0 passes, since it asks for a free port.
bool parsePort(const char* text, int& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // An empty text leaves end at its start, and "8080x" leaves it at the x, so both are refused.
    // A number too large for long needs no errno check: strtol then returns the largest or
    // smallest long, which the range test refuses.
    if (end == text || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

} // namespace

// Runs in a fixed order: options, secrets and settings, signal mask, server start, port file, then
// waiting for a signal. The status is 2 for a usage error and 1 for a failure after the options
// were read.
int main(int argc, char** argv)
{
    // Read before any other work, so that a different parent seen later, under --stop-with-parent,
    // shows that the starting process ended in between.
    const pid_t startingParent = ::getppid();
    server::ServerConfig config;
    std::string settingsPath;
    std::string portFile;
    bool stopWithParent = false;
    std::string databaseUrl;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // An option that needs a value but comes last matches none of the branches below that test
        // this, and so ends in the final else with the usage error.
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h") {
            printUsage(stdout);
            return 0;
        } else if (option == "--data-dir" && hasValue) {
            config.dataDirectory = argv[++i];
        } else if (option == "--port" && hasValue) {
            if (!parsePort(argv[++i], config.port)) {
                std::fprintf(stderr, "nyamori-server: --port wants a number from 0 to 65535\n");
                return 2;
            }
        } else if (option == "--bind" && hasValue) {
            config.bindAddress = argv[++i];
        } else if (option == "--settings" && hasValue) {
            // Only noted here and read after the loop, so --settings may stand anywhere among the
            // options.
            settingsPath = argv[++i];
        } else if (option == "--port-file" && hasValue) {
            portFile = argv[++i];
        } else if (option == "--database" && hasValue) {
            // Held apart from config because the settings file, applied later, can name a database
            // too.
            databaseUrl = argv[++i];
        } else if (option == "--clock-file" && hasValue) {
            config.clock = server::clockFromFile(argv[++i]);
        } else if (option == "--stop-with-parent") {
            stopWithParent = true;
        } else {
            std::fprintf(stderr, "nyamori-server: unknown option or missing value: %s\n", option.c_str());
            printUsage(stderr);
            return 2;
        }
    }
    // Tested after the loop, so the option may come in any place; an empty value given to
    // --data-dir is refused here as well.
    if (config.dataDirectory.empty()) {
        std::fprintf(stderr, "nyamori-server: --data-dir is required\n");
        printUsage(stderr);
        return 2;
    }

    bool developmentSecrets = false;
    // Called even without --settings, with an empty path, unlike the step after it, which needs a
    // named file.
    if (!server::loadServerSecrets(settingsPath, config, developmentSecrets))
        return 1;
    if (!settingsPath.empty() && !server::applyServerSettingsFile(settingsPath, config))
        return 1;
    // The command line wins over the settings file.
    if (!databaseUrl.empty())
        config.databaseUrl = databaseUrl;
    // One development value is enough to set the flag. The archive key is compared only now
    // because the settings file may have replaced it.
    developmentSecrets = developmentSecrets || config.archiveKey == server::kDevelopmentArchiveKey;
    if (config.bindAddress != "127.0.0.1" && config.bindAddress != "localhost" && config.bindAddress != "::1" &&
        developmentSecrets)
        engine::log("server: listening beyond this machine with the development secrets; set your own in --settings");

    // The signals are taken by sigwait below; blocking them first keeps them off the server's
    // threads, which inherit this mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Losing the terminal thus ends in the same orderly stop as the other two signals.
    sigaddset(&stopSignals, SIGHUP);
    // A stop signal that arrives while the server is still starting stays pending and is taken as
    // soon as sigwait is reached, so it is neither lost nor cuts the start short.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the whole process;
    // ignored, the write just fails with an error.
    std::signal(SIGPIPE, SIG_IGN);
    // Comes after the mask, so that a SIGTERM sent at once waits for sigwait instead of killing
    // the process.
    if (stopWithParent) {
        // The parent's end sends SIGTERM, taken by the sigwait below like any other stop. A
        // parent that ended before this was set has handed this process to another one already.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != startingParent) {
            engine::log("server: the parent process is gone; not starting");
            return 1;
        }
    }

    server::NyamoriServer nyamoriServer(config);
    if (!nyamoriServer.start())
        return 1;
    // Asks the running server for its port instead of using config.port, which may be 0; hence the
    // file can only be written after start.
    if (!portFile.empty() && !writePortFile(portFile, nyamoriServer.port())) {
        engine::log("server: cannot write the port file %s", portFile.c_str());
        // The server is already listening here, so it is stopped before leaving.
        nyamoriServer.stop();
        return 1;
    }

    int received = 0;
    // The main thread sleeps here until a stop signal comes. No signal handler runs, so the lines
    // below are ordinary code and may log and stop the server freely.
    sigwait(&stopSignals, &received);
    engine::log("server: stopping (signal %d)", received);
    nyamoriServer.stop();
    return 0;
}
