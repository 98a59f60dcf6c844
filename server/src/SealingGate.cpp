/*
 * Admits callers in order with two counters: enter() draws a number from m_issued, leave() raises
 * m_done, and the difference is the occupancy. A Ticket that holds a place gives it back when
 * destroyed or overwritten; moving passes that duty on.
 */
#include "SealingGate.h"

#include <algorithm>

namespace server {

SealingGate::SealingGate(std::size_t concurrent, std::size_t waiting)
    : m_concurrent(std::max<std::size_t>(concurrent, 1))
    , m_capacity(std::max<std::size_t>(concurrent, 1) + waiting)
{
}

SealingGate::Ticket::Ticket(Ticket&& other) noexcept
    : m_gate(other.m_gate)
{
    other.m_gate = nullptr;
}

SealingGate::Ticket& SealingGate::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        if (m_gate)
            m_gate->leave();
        m_gate = other.m_gate;
        other.m_gate = nullptr;
    }
    return *this;
}

SealingGate::Ticket::~Ticket()
{
    if (m_gate)
        m_gate->leave();
}

SealingGate::Ticket SealingGate::enter()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_issued - m_done >= m_capacity)
        return Ticket();
    // Tickets pass in the order they were drawn: ticket n once fewer than m_concurrent before it
    // are still inside.
    const std::uint64_t number = m_issued++;
    // With m_concurrent 2 and m_done 3, number 4 passes and 5 waits for another leave().
    m_turn.wait(lock, [&] { return number < m_done + m_concurrent; });
    return Ticket(this);
}

std::size_t SealingGate::occupied() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<std::size_t>(m_issued - m_done);
}

void SealingGate::leave()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_done;
    }
    // Waking just one could pick a thread whose number is not yet due, leaving the due one asleep.
    m_turn.notify_all();
}

} // namespace server
