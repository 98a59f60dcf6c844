/*
 * Turns depths into tank points, lists the scale marks and picks a cat's slot from its arguments
 * alone.
 */
#include "house/HouseSlotRules.h"

#include <engine/core/Log.h>

float HouseSlotRules::depthToPoints(int metres)
{
    // The casts keep the fraction: 12 m gives 2.4 × 260 = 624 points, not 520.
    return static_cast<float>(metres) / static_cast<float>(kMetresPerMark) * kPointsPerMark;
}

std::vector<float> HouseSlotRules::scaleMarkYs(float layerHeight)
{
    std::vector<float> marks;
    // A height of 600 gives 585, 325 and 65.
    for (float y = layerHeight - kFirstMarkOffset; y >= 0.0f; y -= kPointsPerMark)
        marks.push_back(y);
    return marks;
}

int HouseSlotRules::chooseSlot(int metres, float layerHeight, const std::vector<float>& slotY,
                               const std::vector<bool>& occupied)
{
    const std::size_t count = slotY.size();
    // Also keeps slotY[count - 1] below from reading an empty vector.
    if (count < static_cast<std::size_t>(kMinSlotCount) || occupied.size() != count) {
        engine::log("house: a tank needs at least %d slots, got %zu", kMinSlotCount, count);
        return 1;
    }
    const float threshold = depthToPoints(metres);
    const float top = layerHeight - slotY[count - 1];
    for (int n = static_cast<int>(count); n >= 2; --n) {
        if (!occupied[n - 1] && threshold >= top - slotY[n - 1])
            return n;
    }
    return 1;
}
