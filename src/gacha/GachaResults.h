#pragma once

#include <engine/core/Variant.h>

#include <cstddef>

// The gacha's queue of drawn results, oldest first: {"cat_id", "cat_number"} per draw. Draws
// happen when results are queued; what a result gives the player (catches, a newcomer in the
// house, a newly friendly cat) is written only when it is taken to be shown.
class GachaResults {
public:
    // Draws count results from the master cat table and appends them. Draws that find nothing
    // (a table without cats) are left out.
    void append(int count);
    // Appends a result as it stands (tests, and anything that already drew).
    void push(int catId, int copies);

    bool empty() const { return m_results.empty(); }
    std::size_t size() const { return m_results.size(); }
    const engine::VariantList& getResults() const { return m_results; }

    // Removes the front result and writes what it gives: a cat caught for the first time
    // becomes a house newcomer; copies that carry the catches from below the cat's
    // "need_intimacy" to it or beyond make it a new friendly cat (never the starter cat, which
    // is friendly from the start); the copies join the cat's catches. The removed result; the
    // empty map when the queue is empty.
    engine::VariantMap takeFront();

    // The writes of takeFront for one result.
    static void recordCatch(int catId, int copies);

private:
    engine::VariantList m_results;
};
