#pragma once

// How a landing's silver flies into the header: one fish below 200, five from 1200, else one
// per 200; each carries n / count + 1, and the header's counter never climbs past its target,
// so the last fish lands it exactly on the balance.
struct FishShower {
    int count = 0;
    int amountEach = 0;

    // count 0 for n < 1.
    static FishShower forSilver(int n)
    {
        if (n < 1)
            return {};
        const int count = n < 200 ? 1 : (n > 1199 ? 5 : n / 200);
        return {count, n / count + 1};
    }
};
