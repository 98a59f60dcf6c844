/*
 * Runs timed and per-frame callbacks for targets known by bare addresses, which it neither owns
 * nor dereferences. update first walks the per-frame entries by rising priority, then the timers
 * grouped by target; two maps give quick access to entries that the vectors own. While update
 * runs, nothing is taken out of those vectors: removals set a flag, new per-frame entries wait in
 * a pending list, and compact tidies up afterwards. Outside update, changes take effect at once.
 */
#include "engine/scene/Scheduler.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Stepped time adds up float frame lengths; a timer due at 1.0 s must not slip a frame because
// sixty steps of 1/60 s sum to 0.9999999.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    // Runs before the members are torn down, so a callback whose destruction calls back into the
    // scheduler finds usable, empty containers.
    unscheduleAll();
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key)
{
    if (!callback || !target) {
        log("Scheduler: ignoring timer \"%s\" without a callback or target", key.c_str());
        return;
    }
    // NaN, infinity and negative values become 0: interval 0 means once per frame, delay 0 means
    // no initial wait.
    if (!std::isfinite(interval) || interval < 0.0f || !std::isfinite(delay) || delay < 0.0f) {
        log("Scheduler: timer \"%s\" has a bad interval %g or delay %g; using 0", key.c_str(),
            static_cast<double>(interval), static_cast<double>(delay));
        if (!std::isfinite(interval) || interval < 0.0f)
            interval = 0.0f;
        if (!std::isfinite(delay) || delay < 0.0f)
            delay = 0.0f;
    }
    // A key is unique per target: scheduling it again replaces the old timer, and its count and
    // elapsed time start afresh.
    unschedule(key, target);

    TimerTarget* timerTarget = nullptr;
    auto found = m_timersByTarget.find(target);
    // A target that already has timers keeps its present pause state; the paused argument counts
    // only for a new entry.
    if (found != m_timersByTarget.end()) {
        timerTarget = found->second;
    } else {
        auto created = std::make_unique<TimerTarget>();
        created->target = target;
        created->paused = paused;
        timerTarget = created.get();
        m_timerTargets.push_back(std::move(created));
        m_timersByTarget.emplace(target, timerTarget);
    }

    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->delay = delay;
    // Counts the firings after the first: repeat 2 gives three in total, including the one that
    // ends the delay.
    timer->repeat = repeat;
    timer->useDelay = delay > 0.0f;
    timerTarget->timers.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, const void* target, float interval, bool paused, const std::string& key)
{
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    auto found = m_timersByTarget.find(target);
    if (found == m_timersByTarget.end())
        return;
    TimerTarget* timerTarget = found->second;
    auto& timers = timerTarget->timers;
    for (std::size_t i = 0; i < timers.size(); ++i) {
        Timer& timer = *timers[i];
        // A timer marked during an update may share its key with its replacement, so marked ones
        // are passed over.
        if (timer.removed || timer.key != key)
            continue;
        timer.removed = true;
        // update may be inside this very callback or stepping through this list by index, so the
        // timer is marked and left for compact.
        if (m_isUpdating) {
            m_needsCompaction = true;
            return;
        }
        // Destroy the callback only after the containers are consistent again: its captures
        // may hold the last reference to a node whose destructor calls back in here.
        std::unique_ptr<Timer> dead = std::move(timers[i]);
        timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
        std::unique_ptr<TimerTarget> deadTarget;
        // A target with no timers left loses its entry, and the pause state stored there goes with
        // it.
        if (timers.empty()) {
            m_timersByTarget.erase(found);
            auto it = std::find_if(m_timerTargets.begin(), m_timerTargets.end(),
                                   [timerTarget](const auto& t) { return t.get() == timerTarget; });
            deadTarget = std::move(*it);
            m_timerTargets.erase(it);
        }
        return;
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    auto found = m_timersByTarget.find(target);
    if (found == m_timersByTarget.end())
        return false;
    for (const auto& timer : found->second->timers)
        if (!timer->removed && timer->key == key)
            return true;
    return false;
}

void Scheduler::scheduleUpdate(Callback callback, const void* target, int priority, bool paused)
{
    if (!callback || !target) {
        log("Scheduler: ignoring a per-frame update without a callback or target");
        return;
    }
    auto found = m_updateByTarget.find(target);
    if (found != m_updateByTarget.end()) {
        // At the same priority the existing callback stays, the new one is dropped and just the
        // pause state is taken over. A different priority needs another place in the order, so the
        // old entry goes.
        if (found->second->priority == priority) {
            found->second->paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }

    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->paused = paused;
    m_updateByTarget[target] = entry.get();
    // Inserting now could shift entries under the index loop in update. The flag makes compact
    // merge the pending entry, so its first call comes in the next update.
    if (m_isUpdating) {
        m_pendingUpdates.push_back(std::move(entry));
        m_needsCompaction = true;
        return;
    }
    // upper_bound places the entry after those of equal priority: adding 0 to 0, 0, 5 gives index
    // 2, so equals run in the order they were scheduled.
    auto position = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                     [](int p, const auto& e) { return p < e->priority; });
    m_updates.insert(position, std::move(entry));
}

void Scheduler::removeUpdateEntry(UpdateEntry* entry)
{
    entry->removed = true;
    if (m_isUpdating) {
        m_needsCompaction = true;
        return;
    }
    // Declared outside the loop so that the callback is destroyed after the erase, when a call
    // back into the scheduler finds the lists consistent.
    std::unique_ptr<UpdateEntry> dead;
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        auto it = std::find_if(list->begin(), list->end(), [entry](const auto& e) { return e.get() == entry; });
        if (it != list->end()) {
            dead = std::move(*it);
            list->erase(it);
            break;
        }
    }
}

void Scheduler::unscheduleUpdate(const void* target)
{
    auto found = m_updateByTarget.find(target);
    if (found == m_updateByTarget.end())
        return;
    UpdateEntry* entry = found->second;
    m_updateByTarget.erase(found);
    removeUpdateEntry(entry);
}

bool Scheduler::isUpdateScheduled(const void* target) const
{
    return m_updateByTarget.count(target) != 0;
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    unscheduleUpdate(target);

    auto found = m_timersByTarget.find(target);
    if (found == m_timersByTarget.end())
        return;
    TimerTarget* timerTarget = found->second;
    // With the map entry gone, a schedule call later in the same update builds a new entry for
    // this target beside the marked one.
    m_timersByTarget.erase(found);
    timerTarget->removed = true;
    for (auto& timer : timerTarget->timers)
        timer->removed = true;
    if (m_isUpdating) {
        m_needsCompaction = true;
        return;
    }
    auto it = std::find_if(m_timerTargets.begin(), m_timerTargets.end(),
                           [timerTarget](const auto& t) { return t.get() == timerTarget; });
    std::unique_ptr<TimerTarget> dead = std::move(*it);
    m_timerTargets.erase(it);
}

void Scheduler::unscheduleAll()
{
    m_updateByTarget.clear();
    m_timersByTarget.clear();
    // update still walks these lists, so their entries are flagged here and freed by compact.
    if (m_isUpdating) {
        for (auto& entry : m_updates)
            entry->removed = true;
        for (auto& entry : m_pendingUpdates)
            entry->removed = true;
        for (auto& timerTarget : m_timerTargets) {
            timerTarget->removed = true;
            for (auto& timer : timerTarget->timers)
                timer->removed = true;
        }
        m_needsCompaction = true;
        return;
    }
    auto updates = std::move(m_updates);
    auto pending = std::move(m_pendingUpdates);
    auto timerTargets = std::move(m_timerTargets);
    m_updates.clear();
    m_pendingUpdates.clear();
    m_timerTargets.clear();
    // The moved-out callbacks die here, after the scheduler is already empty.
}

// Acts on existing entries only. A target without entries leaves no trace, which is why the
// schedule calls take their own paused argument.
void Scheduler::pauseTarget(const void* target)
{
    if (auto found = m_updateByTarget.find(target); found != m_updateByTarget.end())
        found->second->paused = true;
    if (auto found = m_timersByTarget.find(target); found != m_timersByTarget.end())
        found->second->paused = true;
}

void Scheduler::resumeTarget(const void* target)
{
    if (auto found = m_updateByTarget.find(target); found != m_updateByTarget.end())
        found->second->paused = false;
    if (auto found = m_timersByTarget.find(target); found != m_timersByTarget.end())
        found->second->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const
{
    // Timers are asked before the per-frame entry; a target with neither counts as not paused.
    if (auto found = m_timersByTarget.find(target); found != m_timersByTarget.end())
        return found->second->paused;
    if (auto found = m_updateByTarget.find(target); found != m_updateByTarget.end())
        return found->second->paused;
    return false;
}

void Scheduler::fireTimer(Timer& timer, float dt)
{
    // Counting and marking come before the callback, so during its last firing the timer no longer
    // counts as scheduled and the callback can use the same key again.
    ++timer.timesExecuted;
    if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) {
        timer.removed = true;
        m_needsCompaction = true;
    }
    // Called through a copy-free reference: the timer object itself outlives this call even when
    // the callback unschedules it (removal only marks it until the end of the update).
    timer.callback(dt);
}

void Scheduler::runTimer(Timer& timer, float dt)
{
    timer.elapsed += dt;
    if (timer.useDelay) {
        if (timer.elapsed + kTimeEpsilon < timer.delay)
            return;
        // With delay 1, interval 0.5 and a frame of 1.6, the delay firing leaves 0.6, the loop
        // below fires once more and about 0.1 is kept for the next frame.
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        fireTimer(timer, static_cast<float>(timer.delay));
        // Without an interval there is nothing to count the rest against; later frames take the
        // branch below and fire once each.
        if (timer.interval <= 0.0)
            timer.elapsed = 0.0;
        // The rest of a long frame counts toward the following intervals.
    } else if (timer.interval <= 0.0) {
        timer.elapsed = 0.0;
        fireTimer(timer, dt);
        return;
    }
    if (timer.interval <= 0.0)
        return;
    // Counted in whole intervals: a late frame is repeated, never merged.
    while (!timer.removed && timer.elapsed + kTimeEpsilon >= timer.interval) {
        // Subtracting instead of zeroing keeps the remainder: interval 0.5 and a frame of 1.2 fire
        // twice and leave 0.2. When the epsilon lets a timer fire slightly early, elapsed turns a
        // little negative and the difference is made up later.
        timer.elapsed -= timer.interval;
        fireTimer(timer, static_cast<float>(timer.interval));
    }
}

void Scheduler::update(float dt)
{
    if (m_isUpdating) {
        log("Scheduler: update called from inside a scheduled callback; ignored");
        return;
    }
    // An unusable step becomes 0, and the callbacks still run with it.
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    m_isUpdating = true;

    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry& entry = *m_updates[i];
        if (!entry.removed && !entry.paused)
            entry.callback(dt);
    }

    // Targets added by a timer callback lie beyond this count and wait for the next update. The
    // objects sit behind unique_ptr, so pointers to them stay good when the vector grows.
    const std::size_t targetCount = m_timerTargets.size();
    for (std::size_t i = 0; i < targetCount; ++i) {
        TimerTarget* timerTarget = m_timerTargets[i].get();
        if (timerTarget->removed || timerTarget->paused)
            continue;
        const std::size_t timerCount = timerTarget->timers.size();
        for (std::size_t j = 0; j < timerCount; ++j) {
            // Checked again before each timer, because the previous callback may have paused or
            // removed the whole target.
            if (timerTarget->removed || timerTarget->paused)
                break;
            Timer& timer = *timerTarget->timers[j];
            if (!timer.removed)
                runTimer(timer, dt);
        }
    }

    // Lowered before compact, so that destructors run from there erase entries at once instead of
    // marking them for a sweep that has already passed.
    m_isUpdating = false;
    if (m_needsCompaction)
        compact();
}

void Scheduler::compact()
{
    m_needsCompaction = false;
    // Everything removed is collected first and destroyed last, once the containers are
    // consistent: destroying a callback may re-enter the scheduler from a node's destructor.
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<TimerTarget>> deadTargets;

    for (auto& entry : m_updates)
        if (entry->removed)
            deadUpdates.push_back(std::move(entry));
    // Moved-out slots are null and must go before upper_bound below reads priorities through them.
    std::erase(m_updates, nullptr);

    for (auto& entry : m_pendingUpdates) {
        if (entry->removed) {
            deadUpdates.push_back(std::move(entry));
            continue;
        }
        int priority = entry->priority;
        // Follows the placement rule of scheduleUpdate, so pending entries of equal priority also
        // keep their scheduling order.
        auto position = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                         [](int p, const auto& e) { return p < e->priority; });
        m_updates.insert(position, std::move(entry));
    }
    m_pendingUpdates.clear();

    for (auto& timerTarget : m_timerTargets) {
        if (!timerTarget->removed) {
            for (auto& timer : timerTarget->timers)
                if (timer->removed)
                    deadTimers.push_back(std::move(timer));
            std::erase(timerTarget->timers, nullptr);
            if (!timerTarget->timers.empty())
                continue;
            // Done here for emptied targets alone. A removed target lost its map entry earlier,
            // and the key may by now lead to a newer entry.
            m_timersByTarget.erase(timerTarget->target);
        }
        deadTargets.push_back(std::move(timerTarget));
    }
    std::erase(m_timerTargets, nullptr);
}

} // namespace engine
