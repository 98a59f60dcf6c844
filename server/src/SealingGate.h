#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace server {

// Bounds how many large uploads are sealed at once: up to `concurrent` pass, up to `waiting` more
// wait their turn in arrival order, and beyond that an upload is turned away (the answer is
// "busy"). Sealing is the costly part of an upload, so this bounds the server's memory and
// processor time however many upload together. Any thread.
class SealingGate {
public:
    SealingGate(std::size_t concurrent, std::size_t waiting);

    SealingGate(const SealingGate&) = delete;
    SealingGate& operator=(const SealingGate&) = delete;

    // Holds a place for as long as it lives; a turned-away ticket holds none.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket();
        explicit operator bool() const { return m_gate != nullptr; }

    private:
        friend class SealingGate;
        explicit Ticket(SealingGate* gate)
            : m_gate(gate)
        {
        }
        SealingGate* m_gate = nullptr;
    };

    // Waits for a place when others are sealing; an empty ticket at once when the queue is full.
    [[nodiscard]] Ticket enter();

    // How many are sealing or waiting now.
    std::size_t occupied() const;

private:
    void leave();

    const std::size_t m_concurrent;
    const std::size_t m_capacity; // sealing plus waiting
    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    std::uint64_t m_issued = 0; // tickets handed out so far, in order
    std::uint64_t m_done = 0;   // tickets that have left
};

} // namespace server
