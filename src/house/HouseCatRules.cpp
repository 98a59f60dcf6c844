#include "house/HouseCatRules.h"

#include <algorithm>
#include <cmath>

int HouseCatRules::countFromAteTime(long ateTime, long now)
{
    if (now <= ateTime)
        return kFeedingInterval;
    // Compared before subtracting: an ate time far in the past (a damaged save) would overflow.
    if (ateTime < now - kFeedingInterval)
        return 0;
    return kFeedingInterval - static_cast<int>(now - ateTime);
}

HouseCatRules::Meal HouseCatRules::eat(int level, int savedExp, int needExp)
{
    Meal meal{level, savedExp, false};
    if (level >= kMaxLevel)
        return meal;
    // Compared in a wider type: a saved experience brought in from elsewhere may stand at the
    // top of the int range.
    if (static_cast<long long>(savedExp) + kExpPerMeal >= needExp) {
        meal.exp = needExp;
        meal.level = level + 1;
        meal.levelledUp = true;
    } else {
        meal.exp = savedExp + kExpPerMeal;
    }
    return meal;
}

float HouseCatRules::gaugeRatio(bool hasRecord, int level, int exp, int needExp)
{
    // A target of 0 or less is bad master data: the gauge reads full rather than dividing by it.
    if (!hasRecord || level >= kMaxLevel || needExp <= 0)
        return 1.0f;
    return std::clamp(static_cast<float>(exp) / static_cast<float>(needExp), 0.0f, 1.0f);
}

int HouseCatRules::gaugeStep(int exp, int shownExp)
{
    return std::max(1, (exp - shownExp) / kGaugeTicks);
}

engine::Vec2 HouseCatRules::gaugeCentre(const engine::Rect& catBox, const engine::Size& gaugeSize, float topLimit)
{
    const float halfHeight = gaugeSize.height / 2.0f;
    float y = catBox.getMaxY() + kGaugeGap + halfHeight;
    if (y + halfHeight > topLimit)
        y = catBox.getMinY() - kGaugeGap - halfHeight;
    return engine::Vec2(catBox.getMidX(), y);
}

void HouseCatRules::trailKitty(int& restFrames, engine::Vec2& kitty, const engine::Vec2& cat)
{
    if (restFrames > 0)
        --restFrames;
    if (restFrames > 0)
        return;
    const float dx = cat.x - kitty.x;
    const float dy = cat.y - kitty.y;
    if (std::fabs(dx) < kKittyNear && std::fabs(dy) < kKittyNear) {
        restFrames = kKittyRestFrames;
        return;
    }
    if (std::fabs(dx) >= kKittyNear)
        kitty.x += dx > 0 ? kKittySpeed : -kKittySpeed;
    if (std::fabs(dy) >= kKittyNear)
        kitty.y += dy > 0 ? kKittySpeed : -kKittySpeed;
}
