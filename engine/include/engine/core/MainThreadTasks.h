#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work queued from any thread for the main thread's next frame. The director runs the queue at
// the start of each step (Director::runOnMainThread queues here); code below the scene graph (the
// save) queues here directly. In a program without a director nothing runs what is queued.
// Lives until the process ends.
class MainThreadTasks {
public:
    static MainThreadTasks& getInstance();

    MainThreadTasks(const MainThreadTasks&) = delete;
    MainThreadTasks& operator=(const MainThreadTasks&) = delete;

    // Queues fn for the next runQueued(); an empty fn is ignored. Any thread.
    void post(std::function<void()> fn);
    // Runs what was queued before the call, in order; tasks queued meanwhile wait for the next
    // call. Main thread.
    void runQueued();
    // Drops what is queued without running it.
    void discard();

private:
    MainThreadTasks() = default;
    ~MainThreadTasks() = default;

    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace engine
