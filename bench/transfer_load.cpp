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
#include "GameCrypto.h"
#include "NyamoriServer.h"
#include "ServerConfig.h"

#include "transfer/zipper/Unzipper.h"
#include "transfer/zipper/Zipper.h"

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

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTokenSecret = "benchTokenSecret";

struct Answer {
    long status = -1;
    std::string body;
    double milliseconds = 0.0;
};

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
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method == "GET" ? nullptr : method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (method == "POST") {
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
    if (rc == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    return answer;
}

// A member of a flat JSON answer ("id", "key", "path" texts; "error_code" a number).
std::string member(const std::string& json, const std::string& name)
{
    const std::regex text("\"" + name + "\"\\s*:\\s*\"([^\"]*)\"");
    const std::regex number("\"" + name + "\"\\s*:\\s*(-?[0-9]+)");
    std::smatch match;
    if (std::regex_search(json, match, text) || std::regex_search(json, match, number))
        return match[1];
    return {};
}

std::string archiveOf(const std::string& json, std::size_t photoBytes, unsigned seed)
{
    std::string photo(photoBytes, '\0');
    std::mt19937 random(seed);
    for (char& c : photo)
        c = static_cast<char>(random());
    std::vector<unsigned char> bytes;
    {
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

struct Stats {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> latencies; // by request kind
    std::map<std::string, long> refusals;                  // "kind error N" / "kind HTTP N"
    std::atomic<long> requests{0};
    std::atomic<long> transfers{0};
    std::atomic<long> lost{0};
    std::atomic<long> mixedUp{0};

    void record(const std::string& kind, const Answer& answer, const std::string& code)
    {
        ++requests;
        std::lock_guard<std::mutex> lock(mutex);
        latencies[kind].push_back(answer.milliseconds);
        if (answer.status != 200 || (!code.empty() && code != "0"))
            ++refusals[kind + (answer.status == 200 ? " error " + code : " HTTP " + std::to_string(answer.status))];
    }
};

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
    CURL* curl = curl_easy_init();
    const std::string address = "127.0.0." + std::to_string(2 + index % 250);
    curl_easy_setopt(curl, CURLOPT_INTERFACE, ("host!" + address).c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    char salt[9];
    std::snprintf(salt, sizeof salt, "%08x", 0x1000000u + static_cast<unsigned>(index));
    const std::string token = server::makeAppToken(kTokenSecret, salt);
    // Sends a request until its answer is not "busy" (error 9), pausing between tries; `untilDeadline`
    // gives up at the deadline (a new upload), otherwise a transfer under way is carried through.
    std::string code;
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
        const std::string json = "{\"client\":" + std::to_string(index) + ",\"round\":" + std::to_string(round) + "}";
        const std::string archive = archiveOf(json, 4096, static_cast<unsigned>(index * 100000 + round));
        const Answer upload =
            served("upload", true, [&] { return request(curl, "POST", base + "/backups/", token, archive); }, errorCode);
        const std::string id = member(upload.body, "id");
        const std::string key = member(upload.body, "key");
        if (upload.status != 200 || code != "0" || id.empty() || key.empty())
            continue;

        const Answer lookUp =
            served("look-up", false, [&] { return request(curl, "GET", base + "/backups/" + id, token); }, errorCode);
        const std::string path = member(lookUp.body, "path");
        if (code != "0" || path.empty()) {
            ++stats.lost;
            continue;
        }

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
        zipper::Unzipper reader(bytes, key);
        if (!reader.extractEntryToMemory("data.json", content)) {
            ++stats.mixedUp;
            continue;
        }
        if (std::string(content.begin(), content.end()) != json)
            ++stats.mixedUp;

        served("finish", false, [&] { return request(curl, "DELETE", base + "/backups/" + id, token); }, errorCode);
        if (code == "0")
            ++stats.transfers;
        else
            ++stats.lost;
    }
    curl_easy_cleanup(curl);
}

} // namespace

int main(int argc, char** argv)
{
    int clients = 200;
    int seconds = 60;
    double rate = 0.0;
    int bombs = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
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
