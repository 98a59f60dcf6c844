#pragma once

#include "data/LandingQueue.h"

#include <engine/core/Ref.h>
#include <engine/core/Variant.h>

namespace tama {

// Counts of the current run that are never saved: how many not-yet-shown landings each cat still
// has (so a landing card can show the catch count as it was at that cat's own landing), and a
// list of the same shape for friends that the game only keeps and hands back. Each list holds
// maps {"cat_id" | "friend_id": int, "number": int}, at most one per id, in order of first
// appearance. Created empty on first use; main thread only.
class TempData : public engine::Ref {
public:
    static TempData* getInstance();

    ~TempData() override;

    // Empties both lists. Always true.
    virtual bool init();
    virtual engine::VariantList getLandingCats() const;
    virtual void setLandingCats(const engine::VariantList& cats);
    virtual engine::VariantList getLandingFriends() const;
    virtual void setLandingFriends(const engine::VariantList& friends);

    // The cat's count, 0 when it has none.
    int getLandingNumberOfCat(int catId) const;
    // Adds n to the cat's count, appending the cat when it has none yet.
    void increaseLandingNumberOfCat(int catId, int n);
    // Subtracts n; a count that would become 0 or less removes the cat. A cat without a count is
    // left alone.
    void decreaseLandingNumberOfCat(int catId, int n);
    // Counts one landing for every entry of the queue whose card has not been shown.
    void loadLandingNumberOfCats(const LandingQueue& queue);

private:
    TempData() = default;

    engine::VariantList m_landingCats;
    engine::VariantList m_landingFriends;
};

} // namespace tama
