#pragma once

#include <engine/core/Variant.h>

// What one landed cat pays, and the bookkeeping of its catch: drawn and written to the save
// store at the pull, before any card or fish is shown, so that quitting mid-animation loses
// nothing and pays nothing twice. Uses the engine's shared generator. Main thread only.
class LandingRewards {
public:
    static constexpr int kGoldAmount = 5;

    struct Reward {
        int silver = 0;
        int gold = 0;
    };

    // Uniform in ["crop_min", "crop_max"]; a record whose "crop_max" is below its "crop_min"
    // pays in ["crop_max", "crop_max" + 1].
    static int drawSilver(const engine::VariantMap& catRecord);
    // goldForRoll with a roll of 1 to 100 from the shared generator.
    static int drawGold(const engine::VariantMap& catRecord);
    // 5 when the roll (1 to 100) is at most 2 × "rare", else 0: a rarity-5 cat brings gold in
    // one landing of ten.
    static int goldForRoll(const engine::VariantMap& catRecord, int roll);
    // Before the catch count goes up: a first catch makes the cat a newcomer of the house; the
    // catch that reaches "need_intimacy" makes it a new friendly cat (never the starter cat 3).
    static void checkIfNewCatBeforeIncrement(const engine::VariantMap& catRecord);
    // Settles the landing of the cat caught in the field in the save: its silver and gold drawn
    // and owed (UserData::addLandingPayment; UserData::settleLandingPayments pays them), the
    // newcomer checks, the catch counted. The caller empties the field's saved state once the
    // landing entry is built, in the same save transaction, so that after any crash the save
    // holds either the whole landing or the catch still waiting. false (nothing owed, nothing
    // counted) for a cat without a record.
    [[nodiscard]] static bool payLanding(int fieldTag, int catId, Reward* reward);

    static constexpr int kStarterCatId = 3;
};
