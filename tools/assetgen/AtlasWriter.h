#pragma once

#include "AtlasPacker.h"
#include "AssetSink.h"

#include "engine/render/TextureContainer.h"

#include <string>
#include <vector>

namespace assetgen {

// Turns collected frames into an atlas exactly as the game loads it: "<name>.plist" (sprite
// frames with trimmed rectangles, offsets and rotation) beside "<name>.pvr.ccz" (the texture in
// the engine's encrypted container, under the atlas key of the settings).
class AtlasWriter {
public:
    // Largest texture side we hand to the engine.
    static constexpr int kMaxSide = 4096;

    // Packs and writes; false (with the reason passed to the sink) when the frames do not fit.
    static bool write(AssetSink& sink, const std::string& name, const std::vector<AtlasFrame>& frames,
                      const engine::TextureKey& key);

    // The property list for a packed atlas whose texture file is `textureFile` (no folder).
    static std::string plistText(const PackedAtlas& atlas, const std::string& textureFile);
};

} // namespace assetgen
