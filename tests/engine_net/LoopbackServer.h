#pragma once

#include "engine/scene/Director.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace nettest {

// A cpp-httplib server on a free loopback port, for the length of one test. Register handlers
// on server() before start().
class LoopbackServer {
public:
    ~LoopbackServer() { stop(); }

    httplib::Server& server() { return m_server; }

    // Binds, starts listening on a thread and waits (bounded) until it accepts. False on failure.
    bool start()
    {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The listener thread sets is_running; a short bounded poll, not a timing assumption.
        for (int i = 0; i < 2000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_server.is_running();
    }

    void stop()
    {
        release();
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // For handlers that play a server that does not answer: blocks until release() (or a bound
    // of 20 s, so a broken test cannot hang the suite).
    void holdUntilReleased()
    {
        std::unique_lock lock(m_gateMutex);
        ++m_held;
        m_gate.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
    }
    void release()
    {
        {
            std::lock_guard lock(m_gateMutex);
            m_released = true;
        }
        m_gate.notify_all();
    }
    int heldCount()
    {
        std::lock_guard lock(m_gateMutex);
        return m_held;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;

    std::mutex m_gateMutex;
    std::condition_variable m_gate;
    bool m_released = false;
    int m_held = 0;
};

// A loopback port bound but not listening, so connections to it are refused, for as long as
// the object lives (holding it keeps another process from taking the port meanwhile).
class RefusingPort {
public:
    RefusingPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Steps the director until done() holds, for at most maxSteps frames. Between frames it yields
// a couple of milliseconds: the answer comes from a real server over loopback, and that wait is
// network I/O, not game time.
template <class Condition>
bool pumpUntil(Condition done, int maxSteps = 4000)
{
    for (int i = 0; i < maxSteps; ++i) {
        if (done())
            return true;
        engine::Director::getInstance().step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

} // namespace nettest
