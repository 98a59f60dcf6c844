/*
 * Turns a fixed table of frame names into engine animations and stores them in the shared
 * animation cache. registerAll walks the table for one language code and hands each entry to
 * registerAnimation, which looks the frames up in the sprite frame cache. The atlases must be
 * loaded before that, because a frame not found is skipped and counted.
 */
#include "app/IntroAnimations.h"

#include <engine/core/Log.h>
#include <engine/render/Animation.h>
#include <engine/render/AnimationCache.h>
#include <engine/render/SpriteFrameCache.h>

#include <cstdio>

namespace {

std::string format(const char* pattern, int a)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

std::string format(const char* pattern, int a, int b)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// "pattern" with the numbers first to last.
std::vector<std::string> numbered(const char* pattern, int first, int last)
{
    std::vector<std::string> frames;
    for (int n = first; n <= last; ++n)
        frames.push_back(format(pattern, n));
    return frames;
}

} // namespace

std::string IntroAnimations::eatingFrameName(int languageCode, int n)
{
    // Codes 2 and 3 share one set of pictures: n = 1 gives mogu1_zh.png for both, mogu1_en.png for
    // 4 and mogu1.png for any other code.
    if (languageCode == 2 || languageCode == 3)
        return format("mogu%d_zh.png", n);
    if (languageCode == 4)
        return format("mogu%d_en.png", n);
    return format("mogu%d.png", n);
}

std::vector<IntroAnimations::Entry> IntroAnimations::table(int languageCode)
{
    std::vector<Entry> entries;
    entries.push_back({"ANIMETION_EAT", {eatingFrameName(languageCode, 1), eatingFrameName(languageCode, 2)}, 0.2f});
    entries.push_back({"CROP_SILVER", numbered("fish_s%d.png", 1, 5), 0.1f});
    entries.push_back({"CROP_GOLD", numbered("fish_g%d.png", 1, 5), 0.1f});
    // Nine frames at 0.1 s make a turn of 0.9 s. LoadingLayer repeats it 300 times to fill its 270
    // s, so a change here must be matched there.
    entries.push_back({"LOADING", numbered("loading_accounting%d.png", 1, 9), 0.1f});
    entries.push_back({"lure_shaking", numbered("lure%d.png", 1, 6), 0.1f});
    entries.push_back({"gold_lure_shaking", numbered("nyacha_lure%d.png", 1, 6), 0.1f});
    entries.push_back({"lure_notice", numbered("signal%d.png", 1, 2), 0.4f});
    Entry rodSwing{"rod_swing", numbered("sao%d.png", 1, 7), 0.1f};
    // Ends on the first picture again, so the rod returns to its starting pose: eight frames, 0.8
    // s.
    rodSwing.frames.push_back("sao1.png");
    entries.push_back(rodSwing);
    Entry rodShaking{"rod_shaking", numbered("sao1_%d.png", 1, 4), 0.1f};
    rodShaking.frames.push_back("sao1_1.png");
    entries.push_back(rodShaking);
    entries.push_back({"icon_water", numbered("icon_water0%d.png", 1, 4), 0.1f});
    entries.push_back({"water_drop", numbered("water%d.png", 1, 8), 0.1f});
    for (int kind = 1; kind <= 3; ++kind) {
        // Kind 2 becomes cat_coming_2 with neko2_come1.png to neko2_come3.png.
        Entry coming{format("cat_coming_%d", kind), {}, 0.1f};
        for (int n = 1; n <= 3; ++n)
            coming.frames.push_back(format("neko%d_come%d.png", kind, n));
        entries.push_back(coming);
    }
    entries.push_back({"friend_coming", numbered("kage%d.png", 1, 4), 0.1f});
    entries.push_back({"landing_shiny", numbered("kirakira%d.png", 1, 6), 0.1f});
    return entries;
}

int IntroAnimations::registerAnimation(const Entry& entry)
{
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(entry.secondsPerFrame);
    // One pass only; a longer run is up to the player of the animation, as with the Repeat in
    // LoadingLayer.
    animation->setLoops(1);
    int missing = 0;
    const std::string* firstMissing = nullptr;
    for (const std::string& name : entry.frames) {
        if (engine::SpriteFrame* frame = frames.getSpriteFrameByName(name)) {
            animation->addSpriteFrame(frame);
        } else {
            if (!firstMissing)
                firstMissing = &name;
            ++missing;
        }
    }
    // One line per animation, naming just the first gap. A name listed twice, such as sao1.png,
    // counts twice.
    if (firstMissing)
        engine::log("IntroAnimations: animation \"%s\" lacks the sprite frame \"%s\" (%d of %zu frames missing)",
                    entry.name.c_str(), firstMissing->c_str(), missing, entry.frames.size());
    // Registered even when frames are missing, so the entry may hold fewer frames than the table
    // lists, or none.
    engine::AnimationCache::getInstance().addAnimation(animation, entry.name);
    return missing;
}

int IntroAnimations::registerAll(int languageCode)
{
    int missing = 0;
    for (const Entry& entry : table(languageCode))
        missing += registerAnimation(entry);
    return missing;
}
