#pragma once

#include "data/LandingEntry.h"

#include <engine/core/Variant.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tama {

// The landed cats whose results are still to be shown, in the order their cards come (landing
// order). The field layer keeps the one queue of a series while the main scene is on stage and
// writes it through to the save store; tama::UserData reads and writes its saved form
// (LandingQueueCodec); tama::TempData counts it. A plain value: copies are independent.
class LandingQueue {
public:
    LandingQueue() = default;
    LandingQueue(std::initializer_list<LandingEntry> entries) : m_entries(entries) {}

    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    const std::vector<LandingEntry>& getEntries() const { return m_entries; }
    std::vector<LandingEntry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<LandingEntry>::const_iterator end() const { return m_entries.end(); }
    const LandingEntry& operator[](std::size_t i) const { return m_entries[i]; }
    bool operator==(const LandingQueue&) const = default;

    void push(const LandingEntry& entry) { m_entries.push_back(entry); }
    // A copy of the first entry; none when the queue is empty.
    std::optional<LandingEntry> getFront() const;
    // Drops the first entry; false when the queue is empty.
    bool removeFront();
    // Marks the first entry's card as shown (the order does not change); nothing when empty.
    void setFrontCatShowed();
    // Marks the friend of the first entry as gone (fed, or left without food) when that entry is
    // the field's; true when it was.
    bool setFrontFriendGone(int fieldTag);
    // The first entry of the field, null when none.
    const LandingEntry* findByFieldTag(int fieldTag) const;

    // What is left of a balance once the rewards of the landings not yet shown are taken off
    // (one reward of an entry, e.g. &LandingEntry::gotSilver), one entry at a time, never below 0.
    int spendableExcept(int balance, int LandingEntry::*reward) const;

    // The queue as a list of entry maps (LandingEntry::toMap) and back.
    engine::VariantList toList() const;
    static LandingQueue fromList(const engine::VariantList& list);

private:
    std::vector<LandingEntry> m_entries;
};

} // namespace tama
