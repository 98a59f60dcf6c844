/*
 * Collects callbacks under a mutex and runs them in posting order on the thread that calls
 * runQueued.
 */
#include "engine/core/MainThreadTasks.h"

namespace engine {

MainThreadTasks& MainThreadTasks::getInstance()
{
    static MainThreadTasks tasks;
    return tasks;
}

void MainThreadTasks::post(std::function<void()> fn)
{
    if (!fn)
        return;
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(fn));
}

void MainThreadTasks::runQueued()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_tasks);
    }
    // The lock is free by now, so a task may post another; that one waits for the next runQueued.
    for (auto& task : tasks)
        task();
}

void MainThreadTasks::discard()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_tasks);
    }
    // Destroyed outside the lock: a task's captures may queue or discard again.
    tasks.clear();
}

} // namespace engine
