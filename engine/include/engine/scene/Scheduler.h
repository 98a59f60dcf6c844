#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Timers and per-frame updates, grouped by target (any object address; nodes pass `this`).
// The scheduler never owns its targets: whoever schedules must unschedule before the target
// dies (Node does so in cleanup and in its destructor). Every call may be made from inside a
// scheduled callback, including unscheduling the running callback itself. Main thread only.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    // `repeat` value for a timer that never stops by itself.
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A timer named `key` on `target`. It first fires once `delay` seconds have passed (with
    // dt = the delay; right away, on the next update, when delay is 0), then every `interval`
    // seconds (dt = interval), `repeat` extra times after the first call. Interval 0 fires on
    // every update with that update's dt. Time is counted, never dropped: one long update fires
    // the timer once per whole interval it covers, and the remainder carries over.
    // Scheduling a key again replaces the old timer.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    // Repeats for ever, no delay.
    void schedule(Callback callback, const void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // A callback on every update with the update's dt. Lower priorities run first; equal
    // priorities run in the order they were scheduled. One per target: scheduling again with the
    // same priority only updates the paused state (the first callback stays); a different
    // priority replaces the entry. An update scheduled during update() first runs on the next
    // one. Per-frame updates run before timers.
    void scheduleUpdate(Callback callback, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Timers and the per-frame update of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    // A paused target keeps its timers but they neither run nor count time.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Advances everything by dt seconds (the director calls it once per frame).
    void update(float dt);

private:
    struct Timer {
        std::string key;
        Callback callback;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned repeat = 0;
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool removed = false;
    };
    struct TimerTarget {
        const void* target = nullptr;
        bool paused = false;
        bool removed = false;
        std::vector<std::unique_ptr<Timer>> timers;
    };
    struct UpdateEntry {
        const void* target = nullptr;
        Callback callback;
        int priority = 0;
        bool paused = false;
        bool removed = false;
    };

    void runTimer(Timer& timer, float dt);
    void fireTimer(Timer& timer, float dt);
    void removeUpdateEntry(UpdateEntry* entry);
    void compact();

    std::vector<std::unique_ptr<UpdateEntry>> m_updates; // sorted by priority, stable
    std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates; // scheduled during update()
    std::unordered_map<const void*, UpdateEntry*> m_updateByTarget;

    std::vector<std::unique_ptr<TimerTarget>> m_timerTargets; // in order of first scheduling
    std::unordered_map<const void*, TimerTarget*> m_timersByTarget;

    bool m_isUpdating = false;
    bool m_needsCompaction = false;
};

} // namespace engine
