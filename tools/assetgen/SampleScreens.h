#pragma once

#include "AssetSink.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// Phone-sized mock-ups put together from the generated pictures (the fishing field, a landing
// card, the shop's goods), so the art can be judged side by side at the size players see it.
// Written beside the contact sheet; the game never loads them.
class SampleScreens {
public:
    static bool render(const std::string& resourceDir, const std::map<std::string, std::vector<AtlasFrame>>& frames,
                       const std::string& outputPrefix);
};

} // namespace assetgen
