// The data-transfer server under load: CLIENTS concurrent clients on loopback, each from its own
// loopback address (127.0.0.2, 127.0.0.3, ...), run whole transfers for SECONDS: upload a save
// archive of their own, look it up, download it, open it with the key and check that it is their
// own, finish it. Reports requests per second, latency percentiles per request kind, every
// answer that is not success by its error code, transfers lost or mixed up, and the process's
// resident memory as the run goes on. Half-way through, BOMBS more clients upload at once a small
// archive whose one entry unpacks to the server's limit (256 MiB of zeros): the peak resident
// memory above idle (VmHWM, clients included) is what the server's bound on sealing keeps below
// 512 MiB. Then two designed refusals: an upload over the size cap (error 3) and a flood from one
// address (error 9, "busy").
//
//   transfer_load [--clients N] [--seconds S] [--rate R] [--bombs B]
// (defaults 200 clients, 60 s, 8 bombs; R is the per-client request rate the server allows,
// default the server's own). Not a test: it prints figures.
//
//   transfer_load --download-only [--instances N] [--cores K] [--clients C] [--seconds S]
// CLIENTS keep-alive clients download one archive of about 4 KiB over and over: first from
// nyamori-server (one process on SQLite, or N on a PostgreSQL with nginx in front), then from
// nginx serving the same bytes as a static file on the same K·N cores, and prints both with the
// ratio of their requests per second and of their p99 latencies.
//
//   transfer_load --instances N [--cores K] [--clients C] [--seconds S] [--connections P]
// Whole transfers through nginx in front of one instance, then of N, every instance a process of
// its own pinned to K cores of its own, all on one PostgreSQL; prints both and the ratio of the
// transfers per second (C defaults to 32·N clients). nginx in front, PostgreSQL and the clients
// share the cores left over. P is each instance's pool of database connections
// (server_database_connections; the server's default when not given).
#include "GameCrypto.h"
#include "NyamoriServer.h"
#include "ServerConfig.h"

#include "protocol/zipper/Unzipper.h"
#include "protocol/zipper/Zipper.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>

#include "NginxTestServer.h"
#include "PostgresTestServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The server's configuration and the clients' tokens both use this value; they have to agree for
// the tokens to match.
constexpr const char* kTokenSecret = "benchTokenSecret";

// A status of -1 means that no HTTP answer arrived at all, for example after a timeout, which
// keeps such cases apart from real HTTP codes.
struct Answer {
    long status = -1;
    std::string body;
    double milliseconds = 0.0;
};

// libcurl may deliver one body in several pieces, so each is appended. Returning any number other
// than the bytes received would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One request on the client's own connection, from its own address.
Answer request(CURL* curl, const std::string& method, const std::string& url, const std::string& token,
               const std::string& body = {})
{
    Answer answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The handle is reused, so a method name left by an earlier DELETE must be cleared; a null
    // restores libcurl's own choice.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method == "GET" ? nullptr : method.c_str());
    // Puts the handle back to a plain GET, undoing an earlier POST. It has to come before the POST
    // fields below, which switch the handle to POST again. A DELETE stays a GET without a body
    // under another method name.
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (method == "POST") {
        // libcurl keeps this pointer without copying the data, so the body must live until the
        // request is done. The explicit size matters because an archive contains zero bytes, where
        // a text length would stop.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_slist* headers = nullptr;
    if (!token.empty()) {
        headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8;");
        headers = curl_slist_append(headers, ("Token: " + token).c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    const auto start = Clock::now();
    const CURLcode rc = curl_easy_perform(curl);
    answer.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The status is read only after a completed exchange; otherwise it stays at -1.
    if (rc == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // The header list must outlive the request. Once it is freed, the handle is told to forget it,
    // so that the next use does not reach into released memory.
    curl_slist_free_all(headers);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    return answer;
}

// A member of a flat JSON answer ("id", "key", "path" texts; "error_code" a number). Read by
// hand: building a std::regex for every answer took a large part of the clients' processor time.
std::string member(const std::string& json, const std::string& name)
{
    const std::string quoted = "\"" + name + "\"";
    std::size_t at = json.find(quoted);
    if (at == std::string::npos)
        return {};
    at = json.find_first_not_of(" \t\r\n", at + quoted.size());
    if (at == std::string::npos || json[at] != ':')
        return {};
    at = json.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos)
        return {};
    if (json[at] == '"') {
        const std::size_t end = json.find('"', at + 1);
        return end == std::string::npos ? std::string() : json.substr(at + 1, end - at - 1);
    }
    const std::size_t end = json.find_first_not_of("-0123456789", at);
    return json.substr(at, (end == std::string::npos ? json.size() : end) - at);
}

// Packs the JSON and a block of pseudo-random bytes as the picture. Random bytes hardly compress,
// so the archive stays about as large as photoBytes, and the seed makes the content repeatable yet
// different between transfers.
std::string archiveOf(const std::string& json, std::size_t photoBytes, unsigned seed)
{
    std::string photo(photoBytes, '\0');
    std::mt19937 random(seed);
    for (char& c : photo)
        c = static_cast<char>(random());
    std::vector<unsigned char> bytes;
    {
        // The writer fills the vector it was given; the inner block ends it before the bytes are
        // copied out.
        zipper::Zipper writer(bytes);
        std::stringstream data(json);
        std::stringstream picture(photo);
        if (!writer.add(data, "data.json") || !writer.add(picture, "1700000000.png"))
            std::fprintf(stderr, "transfer_load: cannot pack a save archive\n");
        writer.close();
    }
    return std::string(bytes.begin(), bytes.end());
}

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

long residentKiB()
{
    return statusKiB("VmRSS");
}

// A save archive of a few hundred kilobytes whose document unpacks to bytes of zeros.
std::string bombOf(std::uint64_t bytes)
{
    std::vector<unsigned char> packed;
    {
        zipper::Zipper writer(packed);
        std::stringstream zeros(std::string(bytes, '\0'));
        if (!writer.add(zeros, "data.json"))
            std::fprintf(stderr, "transfer_load: cannot pack the bomb\n");
        writer.close();
    }
    return std::string(packed.begin(), packed.end());
}

// Shared by the client threads: the mutex guards the two maps, and the counters are atomic. The
// report reads the maps without the lock, which is only valid once the clients have been joined.
struct Stats {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> latencies; // by request kind
    std::map<std::string, long> refusals;                  // "kind error N" / "kind HTTP N"
    std::atomic<long> requests{0};
    std::atomic<long> transfers{0};
    std::atomic<long> lost{0};
    std::atomic<long> mixedUp{0};

    // Called once per try, so a request that was refused and repeated counts each time, with its
    // own latency.
    void record(const std::string& kind, const Answer& answer, const std::string& code)
    {
        ++requests;
        std::lock_guard<std::mutex> lock(mutex);
        latencies[kind].push_back(answer.milliseconds);
        // An empty code with status 200 is a success, as for a downloaded archive. Status 200 with
        // code 9 is filed as "upload error 9", status 503 as "upload HTTP 503", and a request
        // without an answer as "upload HTTP -1".
        if (answer.status != 200 || (!code.empty() && code != "0"))
            ++refusals[kind + (answer.status == 200 ? " error " + code : " HTTP " + std::to_string(answer.status))];
    }
};

// Takes a copy because it sorts. With 10 values, p = 0.50 picks index 5, while p = 1.0 would pick
// index 10 and is held at 9, the maximum.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// One client: whole transfers until the deadline. A "busy" answer is retried after a pause.
void runClient(int index, const std::string& base, Clock::time_point deadline, Stats& stats)
{
    // A libcurl handle must not be used by two threads at once, so each client has its own;
    // keeping it for the whole run also lets connections be reused.
    CURL* curl = curl_easy_init();
    const std::string address = "127.0.0." + std::to_string(2 + index % 250);
    // The "host!" prefix makes libcurl take the rest as an address or host name, not as the name
    // of a network interface.
    curl_easy_setopt(curl, CURLOPT_INTERFACE, ("host!" + address).c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with many
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    char salt[9];
    // Eight hex digits and the terminator fill the nine bytes: client 5 gets "01000005".
    std::snprintf(salt, sizeof salt, "%08x", 0x1000000u + static_cast<unsigned>(index));
    const std::string token = server::makeAppToken(kTokenSecret, salt);
    // Sends a request until its answer is not "busy" (error 9), pausing between tries; `untilDeadline`
    // gives up at the deadline (a new upload), otherwise a transfer under way is carried through.
    std::string code;
    // Besides returning the last answer, this leaves its error code in `code`. Callers read it
    // straight after the call, before the next one overwrites it. A request without an answer has
    // an empty code and is not repeated.
    auto served = [&](const char* stage, bool untilDeadline, const auto& send, const auto& codeOf) {
        Answer answer;
        do {
            answer = send();
            code = codeOf(answer);
            stats.record(stage, answer, code);
            if (code == "9")
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (code == "9" && (!untilDeadline || Clock::now() < deadline));
        return answer;
    };
    auto errorCode = [](const Answer& answer) { return member(answer.body, "error_code"); };

    for (int round = 0; Clock::now() < deadline; ++round) {
        // Client and round together make the content unique, so that somebody else's archive shows
        // up in the comparison after the download.
        const std::string json = "{\"client\":" + std::to_string(index) + ",\"round\":" + std::to_string(round) + "}";
        // Client 3 in round 7 uses seed 300007; seeds of different clients stay apart as long as
        // rounds remain below 100000.
        const std::string archive = archiveOf(json, 4096, static_cast<unsigned>(index * 100000 + round));
        const Answer upload =
            served("upload", true, [&] { return request(curl, "POST", base + "/backups/", token, archive); }, errorCode);
        const std::string id = member(upload.body, "id");
        const std::string key = member(upload.body, "key");
        // No transfer has begun yet, so a failed upload is not counted as lost; it appears only
        // among the refusals. The next round packs a new archive.
        if (upload.status != 200 || code != "0" || id.empty() || key.empty())
            continue;

        const Answer lookUp =
            served("look-up", false, [&] { return request(curl, "GET", base + "/backups/" + id, token); }, errorCode);
        const std::string path = member(lookUp.body, "path");
        if (code != "0" || path.empty()) {
            ++stats.lost;
            continue;
        }

        // The download goes out without a token. Its body is an archive, recognised by the leading
        // "PK" of the zip format and given an empty code; any other body is searched for an error
        // code, so a "busy" answer is still retried.
        const Answer download = served(
            "download", false, [&] { return request(curl, "GET", base + "/uploads/" + path + ".zip", ""); },
            [](const Answer& answer) {
                return answer.status == 200 && answer.body.rfind("PK", 0) == 0 ? std::string() : member(answer.body, "error_code");
            });
        if (download.status != 200) {
            ++stats.lost;
            continue;
        }
        std::vector<unsigned char> bytes(download.body.begin(), download.body.end());
        std::vector<unsigned char> content;
        // Opens the archive in memory with the key from the upload answer. A data.json that cannot
        // be extracted counts as mixed up, just like one with other content.
        zipper::Unzipper reader(bytes, key);
        if (!reader.extractEntryToMemory("data.json", content)) {
            ++stats.mixedUp;
            continue;
        }
        if (std::string(content.begin(), content.end()) != json)
            ++stats.mixedUp;

        // Runs even after a content mismatch, so such a transfer can be counted both as mixed up
        // and as completed.
        served("finish", false, [&] { return request(curl, "DELETE", base + "/backups/" + id, token); }, errorCode);
        if (code == "0")
            ++stats.transfers;
        else
            ++stats.lost;
    }
    curl_easy_cleanup(curl);
}

void pinTo(const std::vector<int>& cores)
{
    if (cores.empty())
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores)
        CPU_SET(core, &set);
    ::sched_setaffinity(0, sizeof(set), &set);
}

std::vector<int> coreRange(int first, int count)
{
    std::vector<int> cores;
    const int available = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = first; i < first + count && i < available; ++i)
        cores.push_back(i);
    return cores;
}

// nyamori-server processes, stopped with this object (and with this process, however it ends).
class Instances {
public:
    Instances(std::string root, std::string settings)
        : m_root(std::move(root))
        , m_settings(std::move(settings))
    {
    }
    ~Instances()
    {
        for (pid_t pid : m_pids) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The port of a new instance on `cores`; 0 when it did not start.
    int start(const std::vector<int>& cores)
    {
        const std::string binary = std::string(NYAMORI_BINARY_DIR) + "/nyamori-server";
        const std::string name = std::to_string(m_count++);
        const std::string portFile = m_root + "/port" + name;
        const std::string data = m_root + "/data" + name;
        const std::string log = m_root + "/log" + name;
        // A run before this one left its instances' port files: the port read below must be the
        // new instance's, not that of one stopped already (nginx would balance onto a dead port).
        std::error_code ignored;
        std::filesystem::remove(portFile, ignored);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            pinTo(cores);
            ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--port-file", portFile.c_str(), "--data-dir",
                    data.c_str(), "--settings", m_settings.c_str(), "--stop-with-parent", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_pids.push_back(pid);
        for (int wait = 0; wait < 3000; ++wait) {
            std::ifstream in(portFile);
            int port = 0;
            if (in >> port && port > 0)
                return port;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

private:
    std::string m_root;
    std::string m_settings;
    std::vector<pid_t> m_pids;
    int m_count = 0;
};

// The sample nginx configuration (server/deploy/) balancing the given instances.
std::string balancing(const std::vector<int>& ports, int workers)
{
    std::ifstream in(std::string(NYAMORI_SOURCE_DIR) + "/server/deploy/nginx.conf");
    std::stringstream text;
    text << in.rdbuf();
    std::string configuration = text.str();
    configuration = std::regex_replace(configuration, std::regex(R"(worker_processes auto;)"),
                                       "worker_processes " + std::to_string(workers) + ";");
    configuration = std::regex_replace(configuration, std::regex(R"(listen\s+80;)"), "listen 127.0.0.1:{port};");
    configuration = std::regex_replace(configuration, std::regex(R"(\n\s*server 127\.0\.0\.1:876\d[^\n]*)"), "");
    std::string servers;
    for (int port : ports)
        servers += "\n        server 127.0.0.1:" + std::to_string(port) + ";";
    return std::regex_replace(configuration, std::regex(R"(upstream nyamori \{)"), "upstream nyamori {" + servers);
}

struct LoadFigures {
    long requests = 0;
    long failures = 0;
    double seconds = 0.0;
    double p50 = 0.0;
    double p99 = 0.0;
    double perSecond() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0.0; }
};

// CLIENTS keep-alive clients GET the url for `seconds`, each on its own connection.
LoadFigures downloadLoad(const std::string& url, std::size_t expectedBytes, int clients, int seconds,
                         const std::vector<int>& cores)
{
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<long> failures {0};
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            pinTo(cores);
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
            std::vector<double> own;
            while (Clock::now() < deadline) {
                const Answer answer = request(curl, "GET", url, "");
                if (answer.status != 200 || answer.body.size() != expectedBytes)
                    ++failures;
                else
                    own.push_back(answer.milliseconds);
            }
            curl_easy_cleanup(curl);
            std::lock_guard<std::mutex> lock(mutex);
            latencies.insert(latencies.end(), own.begin(), own.end());
        });
    }
    for (auto& thread : threads)
        thread.join();
    LoadFigures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.requests = static_cast<long>(latencies.size());
    figures.failures = failures;
    figures.p50 = percentile(latencies, 0.50);
    figures.p99 = percentile(latencies, 0.99);
    return figures;
}

void printFigures(const char* what, const LoadFigures& figures)
{
    std::printf("  %-34s %9.0f requests/s  p50 %6.2f ms  p99 %6.2f ms  (%ld requests, %ld failed)\n", what,
                figures.perSecond(), figures.p50, figures.p99, figures.requests, figures.failures);
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The settings every instance reads: the bench's secrets, shares that do not limit the load,
// nginx trusted, and the database when there is one.
// Each instance's database connections (0: the server's default).
int g_connections = 0;

std::string writeSettings(const std::string& root, const std::string& databaseUrl)
{
    const std::string path = root + "/settings.json";
    std::ofstream out(path);
    out << "{\"news_text_key\":\"benchNewsKey16ch\",\"token_secret\":\"" << kTokenSecret
        << "\",\"server_client_burst\":100000000,\"server_client_requests_per_second\":100000000,"
        << "\"server_trusted_proxies\":[\"127.0.0.1\"]";
    if (!databaseUrl.empty())
        out << ",\"database_url\":\"" << databaseUrl << "\"";
    if (g_connections > 0)
        out << ",\"server_database_connections\":" << g_connections;
    out << "}";
    return path;
}

int scaledRun(bool downloadOnly, int instances, int coresEach, int clients, int seconds)
{
    std::string root = (std::filesystem::temp_directory_path() / "nyamori-scaled-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        return 1;
    const int serverCores = instances * coresEach;
    // Instances (or nginx serving the file) on the first cores, each on its own; nginx in front,
    // PostgreSQL and the clients share the rest (nginx in front needs well under a core of its
    // own, PostgreSQL about as much as the instances).
    const std::vector<int> clientCores =
        coreRange(serverCores, static_cast<int>(std::thread::hardware_concurrency()) - serverCores);
    std::printf("transfer_load: %s, %d instance%s on %d core%s each, %d clients on %zu cores, %d s per run; load "
                "average at the start %s\n",
                downloadOnly ? "download only" : "whole transfers", instances, instances == 1 ? "" : "s", coresEach,
                coresEach == 1 ? "" : "s", clients, clientCores.size(), seconds, loadAverage().c_str());

    std::unique_ptr<testsupport::PostgresTestServer> database;
    std::string databaseUrl;
    if (!downloadOnly || instances > 1) {
        // PostgreSQL beside the clients, off the instances' cores, so that they are the
        // instances' own in both runs.
        database = std::make_unique<testsupport::PostgresTestServer>(clientCores);
        if (!database->isRunning()) {
            std::printf("transfer_load: PostgreSQL cannot run here: %s\n", database->reason().c_str());
            return 1;
        }
    }
    const auto freshDatabase = [&](const std::string& name) {
        return database ? database->createDatabase(name) : std::string();
    };

    if (downloadOnly) {
        databaseUrl = freshDatabase("downloads");
        Instances servers(root, writeSettings(root, databaseUrl));
        std::vector<int> ports;
        for (int i = 0; i < instances; ++i)
            ports.push_back(servers.start(coreRange(i * coresEach, coresEach)));
        if (std::find(ports.begin(), ports.end(), 0) != ports.end()) {
            std::printf("transfer_load: an instance did not start (logs in %s)\n", root.c_str());
            return 1;
        }
        std::unique_ptr<testsupport::NginxTestServer> front;
        int port = ports[0];
        if (instances > 1) {
            front = std::make_unique<testsupport::NginxTestServer>(balancing(ports, coresEach), 2, clientCores);
            if (!front->isRunning()) {
                std::printf("transfer_load: nginx cannot run here: %s\n", front->reason().c_str());
                return 1;
            }
            port = front->port();
        }
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/app-dm";
        CURL* curl = curl_easy_init();
        const std::string token = server::makeAppToken(kTokenSecret, "00000001");
        const Answer upload = request(curl, "POST", base + "/backups/", token, archiveOf("{\"silver\":1}", 3000, 1));
        const Answer found = request(curl, "GET", base + "/backups/" + member(upload.body, "id"), token);
        const std::string url = base + "/uploads/" + member(found.body, "path") + ".zip";
        const Answer first = request(curl, "GET", url, "");
        curl_easy_cleanup(curl);
        if (first.status != 200) {
            std::printf("transfer_load: the archive to download could not be stored (%s)\n", upload.body.c_str());
            return 1;
        }
        const LoadFigures ours = downloadLoad(url, first.body.size(), clients, seconds, clientCores);

        // nginx serving the same bytes as a file, on the cores the instances had.
        std::filesystem::create_directories(root + "/static/app-dm/uploads/" + member(found.body, "path").substr(0, 2));
        std::ofstream(root + "/static/app-dm/uploads/" + member(found.body, "path") + ".zip", std::ios::binary)
            << first.body;
        const std::string staticConfiguration =
            "worker_processes " + std::to_string(serverCores) +
            ";\nevents { worker_connections 4096; }\nhttp {\n    access_log off;\n    server {\n        listen "
            "127.0.0.1:{port};\n        root " +
            root + "/static;\n    }\n}\n";
        testsupport::NginxTestServer files(staticConfiguration, 2, coreRange(0, serverCores));
        if (!files.isRunning()) {
            std::printf("transfer_load: nginx cannot run here: %s\n", files.reason().c_str());
            return 1;
        }
        const std::string staticUrl = "http://127.0.0.1:" + std::to_string(files.port()) + "/app-dm/uploads/" +
                                      member(found.body, "path") + ".zip";
        const LoadFigures theirs = downloadLoad(staticUrl, first.body.size(), clients, seconds, clientCores);
        std::printf("transfer_load: downloads of %zu bytes\n", first.body.size());
        printFigures(instances > 1 ? "nyamori-server (behind nginx)" : "nyamori-server", ours);
        printFigures("nginx, the same file", theirs);
        std::printf("  ratio: %.2fx nginx's requests per second, p99 %.2fx nginx's; load average at the end %s\n",
                    theirs.perSecond() > 0 ? ours.perSecond() / theirs.perSecond() : 0.0,
                    theirs.p99 > 0 ? ours.p99 / theirs.p99 : 0.0, loadAverage().c_str());
        return 0;
    }

    // Whole transfers through nginx: one instance, then `instances`.
    double perSecond[2] = {0.0, 0.0};
    const int counts[2] = {1, instances};
    for (int run = 0; run < 2; ++run) {
        databaseUrl = freshDatabase("whole" + std::to_string(run));
        // Each run's instances keep their logs and data apart from the other run's.
        const std::string runRoot = root + "/run" + std::to_string(run);
        std::filesystem::create_directories(runRoot);
        Instances servers(runRoot, writeSettings(root, databaseUrl));
        std::vector<int> ports;
        for (int i = 0; i < counts[run]; ++i)
            ports.push_back(servers.start(coreRange(i * coresEach, coresEach)));
        if (std::find(ports.begin(), ports.end(), 0) != ports.end()) {
            std::printf("transfer_load: an instance did not start (logs in %s)\n", runRoot.c_str());
            return 1;
        }
        testsupport::NginxTestServer front(balancing(ports, 2), 2, clientCores);
        if (!front.isRunning()) {
            std::printf("transfer_load: nginx cannot run here: %s\n", front.reason().c_str());
            return 1;
        }
        const std::string base = "http://127.0.0.1:" + std::to_string(front.port()) + "/app-dm";
        Stats stats;
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                pinTo(clientCores);
                runClient(i, base, deadline, stats);
            });
        }
        for (auto& thread : threads)
            thread.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        perSecond[run] = static_cast<double>(stats.transfers.load()) / elapsed;
        std::printf("  %d instance%s behind nginx: %.1f whole transfers/s, %.0f requests/s, %ld lost, %ld mixed up\n",
                    counts[run], counts[run] == 1 ? "" : "s", perSecond[run],
                    static_cast<double>(stats.requests.load()) / elapsed, stats.lost.load(), stats.mixedUp.load());
    }
    std::printf("  scaling: %d instances give %.2fx one instance's whole transfers per second; load average at the end "
                "%s\n",
                instances, perSecond[0] > 0 ? perSecond[1] / perSecond[0] : 0.0, loadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int clients = 200;
    int seconds = 60;
    double rate = 0.0;
    int bombs = 8;
    bool downloadOnly = false;
    int instances = 0;
    int coresEach = 2;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--download-only")
            downloadOnly = true;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--download-only") {
            --i;
            continue;
        }
        if (option == "--instances")
            instances = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--cores")
            coresEach = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--connections")
            g_connections = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--clients")
            clients = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--seconds")
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--rate")
            rate = std::atof(argv[i + 1]);
        else if (option == "--bombs")
            bombs = std::max(0, std::atoi(argv[i + 1]));
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (downloadOnly || instances > 0) {
        bool clientsGiven = false;
        bool secondsGiven = false;
        for (int i = 1; i < argc; ++i) {
            clientsGiven = clientsGiven || std::string(argv[i]) == "--clients";
            secondsGiven = secondsGiven || std::string(argv[i]) == "--seconds";
        }
        // Whole transfers: 32 clients keep one instance busy, and N instances need N times as
        // many, or the clients' own round trips become the limit.
        const int defaultClients = downloadOnly ? 32 : 32 * std::max(1, instances);
        return scaledRun(downloadOnly, std::max(1, instances), coresEach, clientsGiven ? clients : defaultClients,
                         secondsGiven ? seconds : 10);
    }

    std::string directory = (std::filesystem::temp_directory_path() / "nyamori-load-XXXXXX").string();
    if (!::mkdtemp(directory.data()))
        return 1;
    server::ServerConfig config;
    config.port = 0;
    config.dataDirectory = directory + "/data";
    config.newsTextKey = "benchNewsKey16ch";
    config.tokenSecret = kTokenSecret;
    config.maxUploadBytes = 1024 * 1024;
    if (rate > 0.0)
        config.clientRequestsPerSecond = rate;
    server::NyamoriServer nyamoriServer(config);
    if (!nyamoriServer.start())
        return 1;
    const std::string base = "http://127.0.0.1:" + std::to_string(nyamoriServer.port()) + "/app-dm";
    std::printf("transfer_load: %d clients for %d s against %s (server: %zu threads, %.0f requests/s and a burst "
                "of %.0f per client)\n",
                clients, seconds, base.c_str(), config.workerThreads, config.clientRequestsPerSecond, config.clientBurst);

    const std::string bomb = bombs > 0 ? bombOf(config.maxUnpackedBytes - 64) : std::string();
    std::map<std::string, int> bombAnswers;
    std::mutex bombMutex;

    Stats stats;
    // The peak from here on is what the run adds.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long memoryBefore = residentKiB();
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back(runClient, i, base, deadline, std::ref(stats));
    std::vector<std::thread> bombers;
    for (int b = 0; b < bombs; ++b) {
        bombers.emplace_back([&, b] {
            std::this_thread::sleep_until(start + std::chrono::seconds(seconds) / 2);
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_INTERFACE, ("host!127.0.1." + std::to_string(2 + b)).c_str());
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            char salt[9];
            std::snprintf(salt, sizeof salt, "%08x", 0x2000000u + static_cast<unsigned>(b));
            const Answer answer = request(curl, "POST", base + "/backups/", server::makeAppToken(kTokenSecret, salt), bomb);
            curl_easy_cleanup(curl);
            char took[32];
            std::snprintf(took, sizeof took, " in %.1f s", answer.milliseconds / 1000.0);
            std::lock_guard<std::mutex> lock(bombMutex);
            ++bombAnswers["HTTP " + std::to_string(answer.status) + " error_code " + member(answer.body, "error_code") + took];
        });
    }
    long memoryPeak = memoryBefore;
    std::vector<long> memoryAt;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::seconds(std::max(1, seconds / 6)));
        const long now = residentKiB();
        memoryPeak = std::max(memoryPeak, now);
        memoryAt.push_back(now);
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::thread& bomber : bombers)
        bomber.join();
    const long memoryHighWater = statusKiB("VmHWM");
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    std::printf("transfer_load: %ld requests in %.1f s: %.0f requests/s; %ld transfers completed (%.1f/s), %ld lost, "
                "%ld mixed up\n",
                stats.requests.load(), elapsed, static_cast<double>(stats.requests.load()) / elapsed,
                stats.transfers.load(), static_cast<double>(stats.transfers.load()) / elapsed, stats.lost.load(),
                stats.mixedUp.load());
    for (const auto& [kind, values] : stats.latencies) {
        all.insert(all.end(), values.begin(), values.end());
        std::printf("  %-9s %7zu requests  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", kind.c_str(), values.size(),
                    percentile(values, 0.50), percentile(values, 0.99), percentile(values, 1.0));
    }
    std::printf("  all       %7zu requests  p50 %7.2f ms  p99 %7.2f ms\n", all.size(), percentile(all, 0.50),
                percentile(all, 0.99));
    if (stats.refusals.empty())
        std::printf("  answers other than success: none\n");
    for (const auto& [what, count] : stats.refusals)
        std::printf("  answers other than success: %s x %ld\n", what.c_str(), count);
    std::printf("  resident memory: %ld KiB before, peak %ld KiB; during the run:", memoryBefore, memoryPeak);
    for (long kib : memoryAt)
        std::printf(" %ld", kib);
    std::printf(" KiB\n");
    std::printf("  peak resident memory above idle (VmHWM, clients included): %ld MiB\n",
                (memoryHighWater - memoryBefore) / 1024);
    if (bombs > 0) {
        std::printf("  %d uploads of %zu KiB unpacking to %llu MiB at once, half-way:", bombs, bomb.size() / 1024,
                    static_cast<unsigned long long>((config.maxUnpackedBytes - 64) >> 20));
        for (const auto& [what, count] : bombAnswers)
            std::printf(" %s x %d;", what.c_str(), count);
        std::printf("\n");
    }

    // The designed refusals.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_INTERFACE, "host!127.0.0.254");
    const std::string token = server::makeAppToken(kTokenSecret, "00abcdef");
    const Answer tooLarge = request(curl, "POST", base + "/backups/", token, std::string(config.maxUploadBytes + 1, 'z'));
    std::printf("transfer_load: an upload one byte over the cap: HTTP %ld, error_code %s\n", tooLarge.status,
                member(tooLarge.body, "error_code").c_str());
    // The flood: 50 connections from one address, 4 look-ups each, all at once.
    std::map<std::string, int> flood;
    std::mutex floodMutex;
    std::vector<std::thread> flooders;
    for (int t = 0; t < 50; ++t) {
        flooders.emplace_back([&] {
            CURL* handle = curl_easy_init();
            curl_easy_setopt(handle, CURLOPT_INTERFACE, "host!127.0.0.254");
            curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
            for (int i = 0; i < 4; ++i) {
                const std::string code = member(request(handle, "GET", base + "/backups/nosuchcode23", token).body,
                                                "error_code");
                std::lock_guard<std::mutex> lock(floodMutex);
                ++flood[code];
            }
            curl_easy_cleanup(handle);
        });
    }
    for (std::thread& flooder : flooders)
        flooder.join();
    std::printf("transfer_load: 200 look-ups at once from one address (50 connections):");
    for (const auto& [code, count] : flood)
        std::printf(" error_code %s x %d", code.c_str(), count);
    std::printf("\n");
    curl_easy_cleanup(curl);

    nyamoriServer.stop();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
    curl_global_cleanup();
    return stats.lost.load() == 0 && stats.mixedUp.load() == 0 ? 0 : 1;
}
