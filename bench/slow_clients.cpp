// The server under a slow-client attack: HEADS connections send their request headers and BODIES
// connections an upload's body at one byte a second each (a connection the server closes is
// opened again at once, as an attacker would), while one normal client makes a request every
// 100 ms on a fresh connection. Reports the normal client's latency (p50, p99, max) and how many
// of its requests failed (10 s time-out), and how often the server cut a dripping connection off.
//
//   slow_clients [--heads N] [--bodies N] [--seconds S]
// (defaults 200, 50, 30). Not a test: it prints figures.
#include "GameCrypto.h"
#include "NyamoriServer.h"
#include "ServerConfig.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Drip {
    int socket = -1;
    std::string bytes; // what it sends, a byte a second
    std::size_t sent = 0;
};

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

} // namespace

int main(int argc, char** argv)
{
    int heads = 200;
    int bodies = 50;
    int seconds = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--heads")
            heads = std::max(0, std::atoi(argv[i + 1]));
        else if (option == "--bodies")
            bodies = std::max(0, std::atoi(argv[i + 1]));
        else if (option == "--seconds")
            seconds = std::max(1, std::atoi(argv[i + 1]));
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::string directory = (std::filesystem::temp_directory_path() / "nyamori-slow-XXXXXX").string();
    if (!::mkdtemp(directory.data()))
        return 1;
    server::ServerConfig config;
    config.port = 0;
    config.dataDirectory = directory + "/data";
    config.newsTextKey = "benchNewsKey16ch";
    config.tokenSecret = "benchTokenSecret";
    server::NyamoriServer nyamoriServer(config);
    if (!nyamoriServer.start())
        return 1;
    const int port = nyamoriServer.port();
    std::printf("slow_clients: %d dripping heads, %d dripping bodies, %d s, server with %zu workers\n", heads, bodies,
                seconds, config.workerThreads);

    const std::string token = server::makeAppToken(config.tokenSecret, "0a1b2c3d");
    std::vector<Drip> drips(static_cast<std::size_t>(heads + bodies));
    for (std::size_t i = 0; i < drips.size(); ++i) {
        drips[i].bytes = static_cast<int>(i) < heads
                             ? "GET /api/nyamori/news.data HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: " + std::string(100000, 'a')
                             : "POST /app-dm/backups/ HTTP/1.1\r\nHost: 127.0.0.1\r\nToken: " + token +
                                   "\r\nContent-Length: 1000000\r\n\r\n" + std::string(1000000, 'z');
    }
    std::atomic<bool> stopping {false};
    std::atomic<long> cutOff {0};
    std::thread dripper([&] {
        // Heads are sent whole up to the body at once (an attacker loses nothing by it), the rest
        // a byte a second.
        while (!stopping) {
            const auto round = Clock::now();
            for (Drip& drip : drips) {
                if (drip.socket < 0) {
                    drip.socket = connectTo(port);
                    drip.sent = 0;
                }
                if (drip.socket < 0)
                    continue;
                std::size_t length = 1;
                if (drip.sent == 0)
                    length = drip.bytes.find("\r\n\r\n") != std::string::npos ? drip.bytes.find("\r\n\r\n") + 4
                                                                               : drip.bytes.find("X-Drip: ") + 8;
                const ssize_t n = ::send(drip.socket, drip.bytes.data() + drip.sent, length, MSG_NOSIGNAL | MSG_DONTWAIT);
                char answer[512];
                const bool answered = ::recv(drip.socket, answer, sizeof(answer), MSG_DONTWAIT) >= 0;
                if (n <= 0 || answered) {
                    ::close(drip.socket);
                    drip.socket = -1;
                    ++cutOff;
                    continue;
                }
                drip.sent += static_cast<std::size_t>(n);
            }
            std::this_thread::sleep_until(round + std::chrono::seconds(1));
        }
    });
    // Let the crowd connect before measuring.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    std::vector<double> latencies;
    long failed = 0;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/api/nyamori/news.data";
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const auto next = Clock::now() + std::chrono::milliseconds(100);
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        const auto start = Clock::now();
        const CURLcode rc = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK || status != 200)
            ++failed;
        else
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_until(next);
    }
    stopping = true;
    dripper.join();
    for (Drip& drip : drips)
        if (drip.socket >= 0)
            ::close(drip.socket);
    nyamoriServer.stop();

    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p * latencies.size()))];
    };
    std::printf("normal client: %zu answered, %ld failed; p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", latencies.size(),
                failed, percentile(0.5), percentile(0.99), latencies.empty() ? 0.0 : latencies.back());
    std::printf("dripping connections cut off by the server: %ld\n", cutOff.load());
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    curl_global_cleanup();
    return 0;
}
