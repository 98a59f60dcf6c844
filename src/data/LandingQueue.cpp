/*
 * Keeps landed cats in landing order and mostly works on the first: it is read, marked as shown,
 * loses its friend and is dropped. An empty queue is no error; these calls then return nothing or
 * false, or change nothing.
 */
#include "data/LandingQueue.h"

#include <algorithm>
#include <climits>

namespace tama {

std::optional<LandingEntry> LandingQueue::getFront() const
{
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.front();
}

bool LandingQueue::removeFront()
{
    if (m_entries.empty())
        return false;
    m_entries.erase(m_entries.begin());
    return true;
}

void LandingQueue::setFrontCatShowed()
{
    if (!m_entries.empty())
        m_entries.front().catShowed = true;
}

bool LandingQueue::setFrontFriendGone(int fieldTag)
{
    // A friendId of 0 means no friend, so a second call for the same landing gives false.
    if (m_entries.empty() || m_entries.front().fieldTag != fieldTag || m_entries.front().friendId == 0)
        return false;
    m_entries.front().friendId = 0;
    return true;
}

const LandingEntry* LandingQueue::findByFieldTag(int fieldTag) const
{
    // The result points into m_entries, so a later push or removal can leave it dangling.
    for (const LandingEntry& entry : m_entries) {
        if (entry.fieldTag == fieldTag)
            return &entry;
    }
    return nullptr;
}

int LandingQueue::spendableExcept(int balance, int LandingEntry::*reward) const
{
    int spendable = balance;
    for (const LandingEntry& entry : m_entries) {
        if (entry.catShowed)
            continue;
        // In a wider type: a reward brought in from elsewhere may stand at either end of int.
        const long long left = static_cast<long long>(spendable) - entry.*reward;
        // Clamped after each entry, not once at the end: balance 100 with rewards 150 and -30 goes
        // to 0, then 30.
        spendable = left < 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    return spendable;
}

engine::VariantList LandingQueue::toList() const
{
    engine::VariantList list;
    for (const LandingEntry& entry : m_entries)
        list.emplace_back(entry.toMap());
    return list;
}

LandingQueue LandingQueue::fromList(const engine::VariantList& list)
{
    LandingQueue queue;
    for (const engine::Variant& item : list)
        queue.push(LandingEntry::fromMap(item.asMap()));
    return queue;
}

} // namespace tama
