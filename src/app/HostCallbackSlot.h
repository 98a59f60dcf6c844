#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace tama {

// The one pending callback of a device-service helper (tweet, reward video, ...). The slot owns
// what it holds: registering a different object deletes the old one, registering the object
// already held keeps it, and a final result deletes it. Callers hand over a new object for every
// request and never delete it themselves.
//
// Safe against re-entry: a callback may start a new request (replacing itself) from inside its
// own result; the replaced object is deleted only after its call has returned. Main thread only.
template <class Callback>
class HostCallbackSlot {
public:
    HostCallbackSlot() = default;
    HostCallbackSlot(const HostCallbackSlot&) = delete;
    HostCallbackSlot& operator=(const HostCallbackSlot&) = delete;

    // Takes ownership of `callback` (nullptr empties the slot).
    void set(Callback* callback)
    {
        if (callback == m_callback.get())
            return;
        retire(std::move(m_callback));
        m_callback.reset(callback);
    }

    // Hands a host result to the pending callback: `call(callback)` runs, then, when `isFinal`,
    // the callback is deleted and the slot emptied (unless the call put another one there).
    // False, with nothing done, when no callback is pending.
    template <class Call>
    bool deliver(Call&& call, bool isFinal)
    {
        Callback* callback = m_callback.get();
        if (!callback)
            return false;
        ++m_depth;
        call(*callback);
        --m_depth;
        if (isFinal && m_callback.get() == callback)
            retire(std::move(m_callback));
        if (m_depth == 0)
            m_retired.clear();
        return true;
    }

    Callback* get() const { return m_callback.get(); }
    bool isEmpty() const { return !m_callback; }
    void clear() { set(nullptr); }

private:
    void retire(std::unique_ptr<Callback> callback)
    {
        if (!callback)
            return;
        if (m_depth > 0)
            m_retired.push_back(std::move(callback)); // still running; deleted when its call returns
        // else the unique_ptr deletes it here
    }

    std::unique_ptr<Callback> m_callback;
    std::vector<std::unique_ptr<Callback>> m_retired;
    int m_depth = 0;
};

} // namespace tama
